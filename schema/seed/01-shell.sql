-- The administrator every account set starts with: empty password, stored as a hash.
INSERT INTO sysadmfile (userid, username, useri, pwdi, deptid, pause, UnlockPwd)
VALUES ('001', '系统管理员', 'admin',
        'pbkdf2-sha256$200000$ItLOF9hZYLSzc0KHblsErA==$F7xUfFkbOhkVsrbpKg/rNbwGTvBaiJWMGG5uVLsRUvk=', '', 'Y', '')
ON CONFLICT DO NOTHING;
