#pragma once

#include <QIcon>
#include <QMetaType>
#include <QPicture>
#include <QPixmap>
#include <QSize>

#include "navbutton/navorel_export.h"

namespace Navorel {

// A picture property value: none, a bitmap, an icon, or a metafile (which the button never draws).
class NAVOREL_EXPORT StdPicture {
public:
    enum Type { None = 0, Bitmap = 1, Metafile = 2, Icon = 3 };

    StdPicture() = default;
    explicit StdPicture(const QPixmap &bitmap);
    // The icon's size is its first available size, else 32 x 32, unless one is given.
    explicit StdPicture(const QIcon &icon, const QSize &size = QSize());
    explicit StdPicture(const QPicture &metafile);

    Type type() const { return m_type; }
    bool isNull() const { return m_type == None; }
    QSize size() const { return m_size; }
    QPixmap bitmap() const { return m_bitmap; }
    QIcon icon() const { return m_icon; }
    QPicture metafile() const { return m_metafile; }

    friend NAVOREL_EXPORT bool operator==(const StdPicture &a, const StdPicture &b);
    friend bool operator!=(const StdPicture &a, const StdPicture &b) { return !(a == b); }

private:
    Type m_type = None;
    QSize m_size;
    QPixmap m_bitmap;
    QIcon m_icon;
    QPicture m_metafile;
};

} // namespace Navorel

Q_DECLARE_METATYPE(Navorel::StdPicture)
