#include "platform/ui/formregistry.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>

FormRegistry &FormRegistry::instance()
{
    static FormRegistry registry;
    return registry;
}

void FormRegistry::registerForm(const QString &name, Kind kind, Factory factory)
{
    Entry &e = m_entries[name];
    e.kind = kind;
    e.factory = std::move(factory);
}

FormRegistry::Kind FormRegistry::kind(const QString &name) const
{
    return m_entries.value(name).kind;
}

QWidget *FormRegistry::form(const QString &name)
{
    auto it = m_entries.find(name);
    if (it == m_entries.end())
        return nullptr;
    if (!it->instance) {
        QWidget *w = it->factory();
        if (w && w->objectName().isEmpty())
            w->setObjectName(name);
        it->instance = w;
    }
    return it->instance;
}

QWidget *FormRegistry::existing(const QString &name) const
{
    return m_entries.value(name).instance;
}

void FormRegistry::show(const QString &name)
{
    QWidget *w = form(name);
    if (!w)
        return;
    switch (kind(name)) {
    case Kind::MdiChild:
        if (m_mdiArea) {
            QMdiSubWindow *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
            if (!sub) {
                sub = m_mdiArea->addSubWindow(w);
                sub->setAttribute(Qt::WA_DeleteOnClose);
            }
            sub->show();
            w->show();
            m_mdiArea->setActiveSubWindow(sub);
        } else {
            w->show();
        }
        break;
    case Kind::Modal:
        if (auto *dialog = qobject_cast<QDialog *>(w))
            dialog->exec();
        else {
            w->setWindowModality(Qt::ApplicationModal);
            w->show();
        }
        break;
    case Kind::Window:
        w->show();
        w->raise();
        break;
    }
}

void FormRegistry::unload(const QString &name)
{
    auto it = m_entries.find(name);
    if (it == m_entries.end() || !it->instance)
        return;
    QWidget *w = it->instance;
    it->instance = nullptr;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        sub->deleteLater();
    else
        w->deleteLater();
}

void FormRegistry::unloadAll()
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->instance)
            unload(it.key());
    }
}
