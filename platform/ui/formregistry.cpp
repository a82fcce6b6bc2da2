#include "platform/ui/formregistry.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>

#include "platform/ui/mdiarrange.h"
#include "platform/ui/twips.h"

namespace {

const char *const kNoControlBox = "noControlBox";

} // namespace

Qt::WindowFlags mdiChildFlags(const QWidget *form)
{
    if (form && form->property(kNoControlBox).toBool())
        return Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    return Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowCloseButtonHint;
}

void setNoControlBox(QWidget *form)
{
    form->setProperty(kNoControlBox, true);
}

Qt::WindowFlags sizableMdiChildFlags(const QWidget *form)
{
    return mdiChildFlags(form) | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
}

QSize mdiChildSize(const QWidget *form)
{
    QSize size = form->testAttribute(Qt::WA_Resized) ? form->size() : QSize(0, 0);
    if (const QLayout *layout = form->layout())
        return size.expandedTo(layout->totalMinimumSize()).expandedTo(form->sizeHint());
    // A form placed by coordinates: a control beyond the form's edge would be cut off, so the form
    // grows to hold it, with the margin the forms keep at their edges.
    const QRect used = form->childrenRect();
    const int margin = twips(120);
    if (used.right() + 1 > size.width())
        size.setWidth(used.right() + 1 + margin);
    if (used.bottom() + 1 > size.height())
        size.setHeight(used.bottom() + 1 + margin);
    return size;
}

FormRegistry &FormRegistry::instance()
{
    static FormRegistry registry;
    return registry;
}

void FormRegistry::registerForm(const QString &name, Kind kind, Factory factory)
{
    Entry &e = m_entries[name];
    e.kind = kind;
    e.sizable = false;
    e.factory = std::move(factory);
}

void FormRegistry::registerSizableForm(const QString &name, Factory factory)
{
    registerForm(name, Kind::MdiChild, std::move(factory));
    m_entries[name].sizable = true;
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
            const bool opening = !sub;
            // A form not yet shown gets its resize event only when it shows: until then controls it
            // lays out across its width (the toolbar, a list) keep the default width of a new
            // widget, and a form narrower than that would grow to hold them.
            if (opening && w->testAttribute(Qt::WA_PendingResizeEvent)) {
                QResizeEvent resized(w->size(), QSize());
                QCoreApplication::sendEvent(w, &resized);
                w->setAttribute(Qt::WA_PendingResizeEvent, false);
            }
            // A sizable form opens at the size it gave itself and lays its grid out in whatever
            // size the clerk gives it; a fixed one holds every control it places.
            const QSize size = isSizable(name) && w->testAttribute(Qt::WA_Resized) ? w->size() : mdiChildSize(w);
            if (opening) {
                // A widget placed by coordinates has no size hint: fixed at its size, the sub-window
                // takes its size from the form instead of shrinking to a bare title bar.
                if (!isSizable(name))
                    w->setFixedSize(size);
                sub = m_mdiArea->addSubWindow(w, isSizable(name) ? sizableMdiChildFlags(w) : mdiChildFlags(w));
                sub->setAttribute(Qt::WA_DeleteOnClose);
            }
            sub->show();
            if (opening && isSizable(name)) {
                // The title bar and border are the sub-window's margins, known once it shows.
                const QMargins m = sub->contentsMargins();
                sub->resize(size.width() + m.left() + m.right(), size.height() + m.top() + m.bottom());
            }
            w->show();
            if (opening)
                keepInView(sub);
            m_mdiArea->setActiveSubWindow(sub);
        } else {
            w->show();
        }
        break;
    case Kind::Modal:
        if (auto *dialog = qobject_cast<QDialog *>(w)) {
            // A fixed border at the dialog's own size, without minimise or maximise button.
            dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
            dialog->setFixedSize(mdiChildSize(dialog));
            dialog->exec();
        } else {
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
