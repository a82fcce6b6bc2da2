-- Master data seeds: the provinces and cities of mainland China and a first warehouse.

-- Provinces in the order of the national division codes; cities numbered within their province.
-- Municipalities list their districts and counties; provinces their prefecture-level divisions and
-- the county-level cities and counties they administer directly.
INSERT INTO Provincedef (provinceid, provincename) VALUES
    (1, '北京市'),
    (2, '天津市'),
    (3, '河北省'),
    (4, '山西省'),
    (5, '内蒙古自治区'),
    (6, '辽宁省'),
    (7, '吉林省'),
    (8, '黑龙江省'),
    (9, '上海市'),
    (10, '江苏省'),
    (11, '浙江省'),
    (12, '安徽省'),
    (13, '福建省'),
    (14, '江西省'),
    (15, '山东省'),
    (16, '河南省'),
    (17, '湖北省'),
    (18, '湖南省'),
    (19, '广东省'),
    (20, '广西壮族自治区'),
    (21, '海南省'),
    (22, '重庆市'),
    (23, '四川省'),
    (24, '贵州省'),
    (25, '云南省'),
    (26, '西藏自治区'),
    (27, '陕西省'),
    (28, '甘肃省'),
    (29, '青海省'),
    (30, '宁夏回族自治区'),
    (31, '新疆维吾尔自治区')
ON CONFLICT (provinceid) DO NOTHING;

-- 北京市
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '东城区', 1),
    (2, '西城区', 1),
    (3, '朝阳区', 1),
    (4, '丰台区', 1),
    (5, '石景山区', 1),
    (6, '海淀区', 1),
    (7, '门头沟区', 1),
    (8, '房山区', 1),
    (9, '通州区', 1),
    (10, '顺义区', 1),
    (11, '昌平区', 1),
    (12, '大兴区', 1),
    (13, '怀柔区', 1),
    (14, '平谷区', 1),
    (15, '密云区', 1),
    (16, '延庆区', 1)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 天津市
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '和平区', 2),
    (2, '河东区', 2),
    (3, '河西区', 2),
    (4, '南开区', 2),
    (5, '河北区', 2),
    (6, '红桥区', 2),
    (7, '东丽区', 2),
    (8, '西青区', 2),
    (9, '津南区', 2),
    (10, '北辰区', 2),
    (11, '武清区', 2),
    (12, '宝坻区', 2),
    (13, '滨海新区', 2),
    (14, '宁河区', 2),
    (15, '静海区', 2),
    (16, '蓟州区', 2)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 河北省
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '石家庄市', 3),
    (2, '唐山市', 3),
    (3, '秦皇岛市', 3),
    (4, '邯郸市', 3),
    (5, '邢台市', 3),
    (6, '保定市', 3),
    (7, '张家口市', 3),
    (8, '承德市', 3),
    (9, '沧州市', 3),
    (10, '廊坊市', 3),
    (11, '衡水市', 3)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 山西省
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '太原市', 4),
    (2, '大同市', 4),
    (3, '阳泉市', 4),
    (4, '长治市', 4),
    (5, '晋城市', 4),
    (6, '朔州市', 4),
    (7, '晋中市', 4),
    (8, '运城市', 4),
    (9, '忻州市', 4),
    (10, '临汾市', 4),
    (11, '吕梁市', 4)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 内蒙古自治区
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '呼和浩特市', 5),
    (2, '包头市', 5),
    (3, '乌海市', 5),
    (4, '赤峰市', 5),
    (5, '通辽市', 5),
    (6, '鄂尔多斯市', 5),
    (7, '呼伦贝尔市', 5),
    (8, '巴彦淖尔市', 5),
    (9, '乌兰察布市', 5),
    (10, '兴安盟', 5),
    (11, '锡林郭勒盟', 5),
    (12, '阿拉善盟', 5)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 辽宁省
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '沈阳市', 6),
    (2, '大连市', 6),
    (3, '鞍山市', 6),
    (4, '抚顺市', 6),
    (5, '本溪市', 6),
    (6, '丹东市', 6),
    (7, '锦州市', 6),
    (8, '营口市', 6),
    (9, '阜新市', 6),
    (10, '辽阳市', 6),
    (11, '盘锦市', 6),
    (12, '铁岭市', 6),
    (13, '朝阳市', 6),
    (14, '葫芦岛市', 6)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 吉林省
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '长春市', 7),
    (2, '吉林市', 7),
    (3, '四平市', 7),
    (4, '辽源市', 7),
    (5, '通化市', 7),
    (6, '白山市', 7),
    (7, '松原市', 7),
    (8, '白城市', 7),
    (9, '延边朝鲜族自治州', 7)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 黑龙江省
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '哈尔滨市', 8),
    (2, '齐齐哈尔市', 8),
    (3, '鸡西市', 8),
    (4, '鹤岗市', 8),
    (5, '双鸭山市', 8),
    (6, '大庆市', 8),
    (7, '伊春市', 8),
    (8, '佳木斯市', 8),
    (9, '七台河市', 8),
    (10, '牡丹江市', 8),
    (11, '黑河市', 8),
    (12, '绥化市', 8),
    (13, '大兴安岭地区', 8)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 上海市
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '黄浦区', 9),
    (2, '徐汇区', 9),
    (3, '长宁区', 9),
    (4, '静安区', 9),
    (5, '普陀区', 9),
    (6, '虹口区', 9),
    (7, '杨浦区', 9),
    (8, '闵行区', 9),
    (9, '宝山区', 9),
    (10, '嘉定区', 9),
    (11, '浦东新区', 9),
    (12, '金山区', 9),
    (13, '松江区', 9),
    (14, '青浦区', 9),
    (15, '奉贤区', 9),
    (16, '崇明区', 9)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 江苏省
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '南京市', 10),
    (2, '无锡市', 10),
    (3, '徐州市', 10),
    (4, '常州市', 10),
    (5, '苏州市', 10),
    (6, '南通市', 10),
    (7, '连云港市', 10),
    (8, '淮安市', 10),
    (9, '盐城市', 10),
    (10, '扬州市', 10),
    (11, '镇江市', 10),
    (12, '泰州市', 10),
    (13, '宿迁市', 10)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 浙江省
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '杭州市', 11),
    (2, '宁波市', 11),
    (3, '温州市', 11),
    (4, '嘉兴市', 11),
    (5, '湖州市', 11),
    (6, '绍兴市', 11),
    (7, '金华市', 11),
    (8, '衢州市', 11),
    (9, '舟山市', 11),
    (10, '台州市', 11),
    (11, '丽水市', 11)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 安徽省
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '合肥市', 12),
    (2, '芜湖市', 12),
    (3, '蚌埠市', 12),
    (4, '淮南市', 12),
    (5, '马鞍山市', 12),
    (6, '淮北市', 12),
    (7, '铜陵市', 12),
    (8, '安庆市', 12),
    (9, '黄山市', 12),
    (10, '滁州市', 12),
    (11, '阜阳市', 12),
    (12, '宿州市', 12),
    (13, '六安市', 12),
    (14, '亳州市', 12),
    (15, '池州市', 12),
    (16, '宣城市', 12)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 福建省
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '福州市', 13),
    (2, '厦门市', 13),
    (3, '莆田市', 13),
    (4, '三明市', 13),
    (5, '泉州市', 13),
    (6, '漳州市', 13),
    (7, '南平市', 13),
    (8, '龙岩市', 13),
    (9, '宁德市', 13)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 江西省
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '南昌市', 14),
    (2, '景德镇市', 14),
    (3, '萍乡市', 14),
    (4, '九江市', 14),
    (5, '新余市', 14),
    (6, '鹰潭市', 14),
    (7, '赣州市', 14),
    (8, '吉安市', 14),
    (9, '宜春市', 14),
    (10, '抚州市', 14),
    (11, '上饶市', 14)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 山东省
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '济南市', 15),
    (2, '青岛市', 15),
    (3, '淄博市', 15),
    (4, '枣庄市', 15),
    (5, '东营市', 15),
    (6, '烟台市', 15),
    (7, '潍坊市', 15),
    (8, '济宁市', 15),
    (9, '泰安市', 15),
    (10, '威海市', 15),
    (11, '日照市', 15),
    (12, '临沂市', 15),
    (13, '德州市', 15),
    (14, '聊城市', 15),
    (15, '滨州市', 15),
    (16, '菏泽市', 15)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 河南省
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '郑州市', 16),
    (2, '开封市', 16),
    (3, '洛阳市', 16),
    (4, '平顶山市', 16),
    (5, '安阳市', 16),
    (6, '鹤壁市', 16),
    (7, '新乡市', 16),
    (8, '焦作市', 16),
    (9, '濮阳市', 16),
    (10, '许昌市', 16),
    (11, '漯河市', 16),
    (12, '三门峡市', 16),
    (13, '南阳市', 16),
    (14, '商丘市', 16),
    (15, '信阳市', 16),
    (16, '周口市', 16),
    (17, '驻马店市', 16),
    (18, '济源市', 16)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 湖北省
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '武汉市', 17),
    (2, '黄石市', 17),
    (3, '十堰市', 17),
    (4, '宜昌市', 17),
    (5, '襄阳市', 17),
    (6, '鄂州市', 17),
    (7, '荆门市', 17),
    (8, '孝感市', 17),
    (9, '荆州市', 17),
    (10, '黄冈市', 17),
    (11, '咸宁市', 17),
    (12, '随州市', 17),
    (13, '恩施土家族苗族自治州', 17),
    (14, '仙桃市', 17),
    (15, '潜江市', 17),
    (16, '天门市', 17),
    (17, '神农架林区', 17)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 湖南省
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '长沙市', 18),
    (2, '株洲市', 18),
    (3, '湘潭市', 18),
    (4, '衡阳市', 18),
    (5, '邵阳市', 18),
    (6, '岳阳市', 18),
    (7, '常德市', 18),
    (8, '张家界市', 18),
    (9, '益阳市', 18),
    (10, '郴州市', 18),
    (11, '永州市', 18),
    (12, '怀化市', 18),
    (13, '娄底市', 18),
    (14, '湘西土家族苗族自治州', 18)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 广东省
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '广州市', 19),
    (2, '韶关市', 19),
    (3, '深圳市', 19),
    (4, '珠海市', 19),
    (5, '汕头市', 19),
    (6, '佛山市', 19),
    (7, '江门市', 19),
    (8, '湛江市', 19),
    (9, '茂名市', 19),
    (10, '肇庆市', 19),
    (11, '惠州市', 19),
    (12, '梅州市', 19),
    (13, '汕尾市', 19),
    (14, '河源市', 19),
    (15, '阳江市', 19),
    (16, '清远市', 19),
    (17, '东莞市', 19),
    (18, '中山市', 19),
    (19, '潮州市', 19),
    (20, '揭阳市', 19),
    (21, '云浮市', 19)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 广西壮族自治区
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '南宁市', 20),
    (2, '柳州市', 20),
    (3, '桂林市', 20),
    (4, '梧州市', 20),
    (5, '北海市', 20),
    (6, '防城港市', 20),
    (7, '钦州市', 20),
    (8, '贵港市', 20),
    (9, '玉林市', 20),
    (10, '百色市', 20),
    (11, '贺州市', 20),
    (12, '河池市', 20),
    (13, '来宾市', 20),
    (14, '崇左市', 20)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 海南省
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '海口市', 21),
    (2, '三亚市', 21),
    (3, '三沙市', 21),
    (4, '儋州市', 21),
    (5, '五指山市', 21),
    (6, '琼海市', 21),
    (7, '文昌市', 21),
    (8, '万宁市', 21),
    (9, '东方市', 21),
    (10, '定安县', 21),
    (11, '屯昌县', 21),
    (12, '澄迈县', 21),
    (13, '临高县', 21),
    (14, '白沙黎族自治县', 21),
    (15, '昌江黎族自治县', 21),
    (16, '乐东黎族自治县', 21),
    (17, '陵水黎族自治县', 21),
    (18, '保亭黎族苗族自治县', 21),
    (19, '琼中黎族苗族自治县', 21)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 重庆市
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '万州区', 22),
    (2, '涪陵区', 22),
    (3, '渝中区', 22),
    (4, '大渡口区', 22),
    (5, '江北区', 22),
    (6, '沙坪坝区', 22),
    (7, '九龙坡区', 22),
    (8, '南岸区', 22),
    (9, '北碚区', 22),
    (10, '綦江区', 22),
    (11, '大足区', 22),
    (12, '渝北区', 22),
    (13, '巴南区', 22),
    (14, '黔江区', 22),
    (15, '长寿区', 22),
    (16, '江津区', 22),
    (17, '合川区', 22),
    (18, '永川区', 22),
    (19, '南川区', 22),
    (20, '璧山区', 22),
    (21, '铜梁区', 22),
    (22, '潼南区', 22),
    (23, '荣昌区', 22),
    (24, '开州区', 22),
    (25, '梁平区', 22),
    (26, '武隆区', 22),
    (27, '城口县', 22),
    (28, '丰都县', 22),
    (29, '垫江县', 22),
    (30, '忠县', 22),
    (31, '云阳县', 22),
    (32, '奉节县', 22),
    (33, '巫山县', 22),
    (34, '巫溪县', 22),
    (35, '石柱土家族自治县', 22),
    (36, '秀山土家族苗族自治县', 22),
    (37, '酉阳土家族苗族自治县', 22),
    (38, '彭水苗族土家族自治县', 22)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 四川省
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '成都市', 23),
    (2, '自贡市', 23),
    (3, '攀枝花市', 23),
    (4, '泸州市', 23),
    (5, '德阳市', 23),
    (6, '绵阳市', 23),
    (7, '广元市', 23),
    (8, '遂宁市', 23),
    (9, '内江市', 23),
    (10, '乐山市', 23),
    (11, '南充市', 23),
    (12, '眉山市', 23),
    (13, '宜宾市', 23),
    (14, '广安市', 23),
    (15, '达州市', 23),
    (16, '雅安市', 23),
    (17, '巴中市', 23),
    (18, '资阳市', 23),
    (19, '阿坝藏族羌族自治州', 23),
    (20, '甘孜藏族自治州', 23),
    (21, '凉山彝族自治州', 23)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 贵州省
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '贵阳市', 24),
    (2, '六盘水市', 24),
    (3, '遵义市', 24),
    (4, '安顺市', 24),
    (5, '毕节市', 24),
    (6, '铜仁市', 24),
    (7, '黔西南布依族苗族自治州', 24),
    (8, '黔东南苗族侗族自治州', 24),
    (9, '黔南布依族苗族自治州', 24)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 云南省
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '昆明市', 25),
    (2, '曲靖市', 25),
    (3, '玉溪市', 25),
    (4, '保山市', 25),
    (5, '昭通市', 25),
    (6, '丽江市', 25),
    (7, '普洱市', 25),
    (8, '临沧市', 25),
    (9, '楚雄彝族自治州', 25),
    (10, '红河哈尼族彝族自治州', 25),
    (11, '文山壮族苗族自治州', 25),
    (12, '西双版纳傣族自治州', 25),
    (13, '大理白族自治州', 25),
    (14, '德宏傣族景颇族自治州', 25),
    (15, '怒江傈僳族自治州', 25),
    (16, '迪庆藏族自治州', 25)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 西藏自治区
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '拉萨市', 26),
    (2, '日喀则市', 26),
    (3, '昌都市', 26),
    (4, '林芝市', 26),
    (5, '山南市', 26),
    (6, '那曲市', 26),
    (7, '阿里地区', 26)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 陕西省
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '西安市', 27),
    (2, '铜川市', 27),
    (3, '宝鸡市', 27),
    (4, '咸阳市', 27),
    (5, '渭南市', 27),
    (6, '延安市', 27),
    (7, '汉中市', 27),
    (8, '榆林市', 27),
    (9, '安康市', 27),
    (10, '商洛市', 27)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 甘肃省
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '兰州市', 28),
    (2, '嘉峪关市', 28),
    (3, '金昌市', 28),
    (4, '白银市', 28),
    (5, '天水市', 28),
    (6, '武威市', 28),
    (7, '张掖市', 28),
    (8, '平凉市', 28),
    (9, '酒泉市', 28),
    (10, '庆阳市', 28),
    (11, '定西市', 28),
    (12, '陇南市', 28),
    (13, '临夏回族自治州', 28),
    (14, '甘南藏族自治州', 28)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 青海省
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '西宁市', 29),
    (2, '海东市', 29),
    (3, '海北藏族自治州', 29),
    (4, '黄南藏族自治州', 29),
    (5, '海南藏族自治州', 29),
    (6, '果洛藏族自治州', 29),
    (7, '玉树藏族自治州', 29),
    (8, '海西蒙古族藏族自治州', 29)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 宁夏回族自治区
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '银川市', 30),
    (2, '石嘴山市', 30),
    (3, '吴忠市', 30),
    (4, '固原市', 30),
    (5, '中卫市', 30)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- 新疆维吾尔自治区
INSERT INTO Province_City (CityID, CityName, provinceid) VALUES
    (1, '乌鲁木齐市', 31),
    (2, '克拉玛依市', 31),
    (3, '吐鲁番市', 31),
    (4, '哈密市', 31),
    (5, '昌吉回族自治州', 31),
    (6, '博尔塔拉蒙古自治州', 31),
    (7, '巴音郭楞蒙古自治州', 31),
    (8, '阿克苏地区', 31),
    (9, '克孜勒苏柯尔克孜自治州', 31),
    (10, '喀什地区', 31),
    (11, '和田地区', 31),
    (12, '伊犁哈萨克自治州', 31),
    (13, '塔城地区', 31),
    (14, '阿勒泰地区', 31),
    (15, '石河子市', 31),
    (16, '阿拉尔市', 31),
    (17, '图木舒克市', 31),
    (18, '五家渠市', 31),
    (19, '北屯市', 31),
    (20, '铁门关市', 31),
    (21, '双河市', 31),
    (22, '可克达拉市', 31),
    (23, '昆玉市', 31),
    (24, '胡杨河市', 31),
    (25, '新星市', 31),
    (26, '白杨市', 31)
ON CONFLICT (provinceid, CityID) DO NOTHING;

-- Documents need a warehouse to post into; a set that has one keeps its own.
INSERT INTO B_Deptment (deptcode, deptname) SELECT '01', '总库' WHERE NOT EXISTS (SELECT 1 FROM B_Deptment);
