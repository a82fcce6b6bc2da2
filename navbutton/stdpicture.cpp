/*
 * Wraps a pixmap, an icon or a metafile together with its type and size. A null source leaves the
 * object at type None with an invalid size, and equality looks at type and size before the
 * content.
 */
#include "navbutton/stdpicture.h"

namespace Navorel {

StdPicture::StdPicture(const QPixmap &bitmap)
{
    if (bitmap.isNull())
        return;
    m_type = Bitmap;
    m_bitmap = bitmap;
    m_size = bitmap.size();
}

StdPicture::StdPicture(const QIcon &icon, const QSize &size)
{
    if (icon.isNull())
        return;
    m_type = Icon;
    m_icon = icon;
    m_size = size.isValid() ? size : icon.availableSizes().value(0, QSize(32, 32));
}

StdPicture::StdPicture(const QPicture &metafile)
{
    if (metafile.isNull())
        return;
    m_type = Metafile;
    m_metafile = metafile;
    m_size = metafile.boundingRect().size();
}

bool operator==(const StdPicture &a, const StdPicture &b)
{
    if (a.m_type != b.m_type || a.m_size != b.m_size)
        return false;
    switch (a.m_type) {
    case StdPicture::None:
        return true;
    case StdPicture::Bitmap:
        // Cache keys identify shared data: a copy compares equal, a pixmap built separately from
        // the same pixels does not.
        return a.m_bitmap.cacheKey() == b.m_bitmap.cacheKey();
    case StdPicture::Icon:
        return a.m_icon.cacheKey() == b.m_icon.cacheKey();
    case StdPicture::Metafile:
        return a.m_metafile.data() == b.m_metafile.data();
    }
    return false;
}

} // namespace Navorel
