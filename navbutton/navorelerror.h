#pragma once

#include <QString>

#include <exception>

#include "navbutton/navorel_export.h"

namespace Navorel {

// A run-time error of the button library: the error number callers test for and its text.
class NAVOREL_EXPORT NavorelError : public std::exception {
public:
    NavorelError(int number, const QString &description);
    // The standard text of the numbers the library raises without a text of its own.
    explicit NavorelError(int number);

    int number() const { return m_number; }
    QString description() const { return m_description; }
    const char *what() const noexcept override;

    static QString standardText(int number);

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};

} // namespace Navorel
