#pragma once

#include <QHash>
#include <QMdiArea>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// One instance per form, created on first use and forgotten when it is unloaded.
class FormRegistry {
public:
    enum class Kind { MdiChild, Modal, Window };
    using Factory = std::function<QWidget *()>;

    static FormRegistry &instance();

    void registerForm(const QString &name, Kind kind, Factory factory);
    bool isRegistered(const QString &name) const { return m_entries.contains(name); }
    Kind kind(const QString &name) const;

    // The form's one instance, created when it does not exist; nullptr for an unknown name.
    QWidget *form(const QString &name);
    template <class T> T *form(const QString &name) { return qobject_cast<T *>(form(name)); }
    // The instance if it exists, without creating it.
    QWidget *existing(const QString &name) const;

    // Shows the form as its kind says: in the main window's MDI area, modal, or as its own window.
    void show(const QString &name);
    // Deletes the instance; the next use creates a fresh one.
    void unload(const QString &name);
    void unloadAll();

    void setMdiArea(QMdiArea *area) { m_mdiArea = area; }
    QMdiArea *mdiArea() const { return m_mdiArea; }

private:
    struct Entry {
        Kind kind = Kind::MdiChild;
        Factory factory;
        QPointer<QWidget> instance;
    };
    QHash<QString, Entry> m_entries;
    QPointer<QMdiArea> m_mdiArea;
};
