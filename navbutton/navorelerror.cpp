/*
 * Pairs an error number with a text, looking up a standard text for a few known numbers and a
 * general one for the rest.
 */
#include "navbutton/navorelerror.h"

namespace Navorel {

NavorelError::NavorelError(int number, const QString &description)
    : m_number(number), m_description(description), m_what(description.toUtf8())
{
}

NavorelError::NavorelError(int number) : NavorelError(number, standardText(number)) {}

const char *NavorelError::what() const noexcept
{
    // The UTF-8 bytes are a member built in the constructor, so the pointer stays valid as long as
    // this error object is neither changed nor destroyed.
    return m_what.constData();
}

QString NavorelError::standardText(int number)
{
    switch (number) {
    case 5:
        return QStringLiteral("Invalid procedure call or argument");
    case 9:
        return QStringLiteral("Subscript out of range");
    case 457:
        return QStringLiteral("This key is already associated with an element of this collection");
    case 481:
        return QStringLiteral("Invalid picture");
    default:
        return QStringLiteral("Application-defined or object-defined error");
    }
}

} // namespace Navorel
