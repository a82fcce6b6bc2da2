#pragma once

#include <QHash>
#include <QMdiArea>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// The sub-window of every MDI child: a title with the system menu and the close box, no minimise or
// maximise button; a form without a control box gets the title alone.
Qt::WindowFlags mdiChildFlags(const QWidget *form = nullptr);
// Marks a form that has no control box: it is closed from its own buttons and keys only.
void setNoControlBox(QWidget *form);
// The sub-window of a sizable MDI child (the report forms): minimise and maximise buttons as well.
Qt::WindowFlags sizableMdiChildFlags(const QWidget *form = nullptr);
// The fixed size an MDI child opens at: the size the form gave itself (its fixed size), grown
// to what its layout asks or, without a layout, to hold its shown controls. A form that set no size
// and has neither gets the size of its controls.
QSize mdiChildSize(const QWidget *form);

// One instance per form, created on first use and forgotten when it is unloaded.
class FormRegistry {
public:
    enum class Kind { MdiChild, Modal, Window };
    using Factory = std::function<QWidget *()>;

    static FormRegistry &instance();

    void registerForm(const QString &name, Kind kind, Factory factory);
    // An MDI child with a sizable border and minimise and maximise buttons: it opens at the size it
    // gave itself (its own client size; mdiChildSize when it gave none) and the clerk may
    // change it.
    void registerSizableForm(const QString &name, Factory factory);
    bool isSizable(const QString &name) const { return m_entries.value(name).sizable; }
    bool isRegistered(const QString &name) const { return m_entries.contains(name); }
    Kind kind(const QString &name) const;
    QStringList names() const { return m_entries.keys(); }

    // The form's one instance, created when it does not exist; nullptr for an unknown name.
    QWidget *form(const QString &name);
    template <class T> T *form(const QString &name) { return qobject_cast<T *>(form(name)); }
    // The instance if it exists, without creating it.
    QWidget *existing(const QString &name) const;

    // Shows the form as its kind says: in the main window's MDI area, modal, or as its own window.
    // An MDI child gets its fixed size (mdiChildSize) and a sub-window without minimise or maximise
    // button the first time it is shown; a sizable one gets its first size. It opens where the
    // work area places it, or where the form puts itself, and is then moved into view.
    void show(const QString &name);
    // Deletes the instance; the next use creates a fresh one.
    void unload(const QString &name);
    void unloadAll();

    void setMdiArea(QMdiArea *area) { m_mdiArea = area; }
    QMdiArea *mdiArea() const { return m_mdiArea; }

private:
    struct Entry {
        Kind kind = Kind::MdiChild;
        bool sizable = false;
        Factory factory;
        QPointer<QWidget> instance;
    };
    QHash<QString, Entry> m_entries;
    QPointer<QMdiArea> m_mdiArea;
};
