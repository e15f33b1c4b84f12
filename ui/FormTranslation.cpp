/*
 * Keeps a form's captions and strings in three languages and writes the captions into the form's
 * components. Each time a caption is applied, the component is looked up again under the owner,
 * breadth first, skipping nested forms that have their own translation; the first caption seen is
 * kept as the text to fall back on. Binding connects the dispatcher's activeLanguageChanged to
 * apply(), which rewrites every stored caption, and text() picks a string again on each call.
 */
#include "ui/FormTranslation.h"

#include "ui/LanguageDispatcher.h"
#include "ui/ModuleApplication.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QQueue>
#include <QStringList>
#include <QWidget>

namespace norva::ui {

namespace {

// Compares only direct children, ignoring case, so each path segment must name a child of the
// object the previous segment found.
QObject* directChildNamed(const QObject* parent, const QString& name) {
    for (QObject* child : parent->children()) {
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    }
    return nullptr;
}

// Another form inside the owner (a detail form owned by a list form) translates its own
// components, which may carry the same names as the owner's.
bool hasOwnTranslation(const QObject* object) {
    // Only a direct child counts: a component whose own children include a FormTranslation is
    // treated as another form, and findComponent neither matches it nor searches below it.
    return object->findChild<FormTranslation*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

// The caption of the kinds of component that carry one; false for any other kind.
bool readCaption(const QObject* component, bool isOwner, QString& caption) {
    if (isOwner) {
        if (auto* w = qobject_cast<const QWidget*>(component)) {
            caption = w->windowTitle();
            return true;
        }
    }
    if (auto* b = qobject_cast<const QAbstractButton*>(component))
        caption = b->text();
    else if (auto* a = qobject_cast<const QAction*>(component))
        caption = a->text();
    else if (auto* l = qobject_cast<const QLabel*>(component))
        caption = l->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(component))
        caption = g->title();
    else if (auto* m = qobject_cast<const QMenu*>(component))
        caption = m->title();
    else
        return false;
    return true;
}

void writeCaption(QObject* component, bool isOwner, const QString& caption) {
    if (isOwner) {
        if (auto* w = qobject_cast<QWidget*>(component)) {
            w->setWindowTitle(caption);
            return;
        }
    }
    if (auto* b = qobject_cast<QAbstractButton*>(component))
        b->setText(caption);
    else if (auto* a = qobject_cast<QAction*>(component))
        a->setText(caption);
    else if (auto* l = qobject_cast<QLabel*>(component))
        l->setText(caption);
    else if (auto* g = qobject_cast<QGroupBox*>(component))
        g->setTitle(caption);
    else if (auto* m = qobject_cast<QMenu*>(component))
        m->setTitle(caption);
}

} // namespace

FormTranslation::FormTranslation(QObject* owner) : QObject(owner), owner_(owner) {}

// Walks the path from the module application object one segment at a time; e.g. "A.B" needs a
// child named A (any case) with a child named B, and that child must be a LanguageDispatcher. Any
// miss returns before the current binding is touched.
bool FormTranslation::bindTo(const QString& dispatcherPath) {
    QObject* node = ModuleApplication::instance();
    if (!node)
        return false;
    for (const QString& name : dispatcherPath.split(QLatin1Char('.'))) {
        node = directChildNamed(node, name.trimmed());
        if (!node)
            return false;
    }
    auto* dispatcher = qobject_cast<LanguageDispatcher*>(node);
    if (!dispatcher)
        return false;
    bindTo(dispatcher);
    return true;
}

void FormTranslation::bindTo(LanguageDispatcher* dispatcher) {
    // Drops the connection to the previously bound dispatcher first, so a later language change
    // there no longer rewrites this form's captions.
    disconnect(connection_);
    dispatcher_ = dispatcher;
    if (dispatcher)
        connection_ = connect(dispatcher, &LanguageDispatcher::activeLanguageChanged, this,
                              &FormTranslation::apply);
    apply();
}

LanguageDispatcher* FormTranslation::dispatcher() const {
    return dispatcher_;
}

int FormTranslation::language() const {
    return dispatcher_ ? dispatcher_->effectiveLanguage() : 1;
}

void FormTranslation::setCaption(const QString& componentName, const Texts& texts) {
    captions_.insert(componentName, texts);
    applyCaption(componentName, texts);
}

void FormTranslation::setString(const QString& id, const Texts& texts) {
    strings_.insert(id, texts);
}

QString FormTranslation::text(const QString& id) const {
    const auto it = strings_.constFind(id);
    return it == strings_.cend() ? QString() : pick(*it);
}

void FormTranslation::apply() {
    for (auto it = captions_.cbegin(); it != captions_.cend(); ++it)
        applyCaption(it.key(), it.value());
}

QString FormTranslation::pick(const Texts& texts) const {
    // An empty Spanish or English text falls back to Portuguese; language 1 and any value that is
    // not 2 or 3 give Portuguese directly.
    switch (language()) {
    case 2:
        return texts.spanish.isEmpty() ? texts.portuguese : texts.spanish;
    case 3:
        return texts.english.isEmpty() ? texts.portuguese : texts.english;
    default:
        return texts.portuguese;
    }
}

void FormTranslation::applyCaption(const QString& componentName, const Texts& texts) {
    QObject* component = findComponent(componentName);
    if (!component)
        return;
    const bool isOwner = component == owner_;
    QString current;
    if (!readCaption(component, isOwner, current))
        return;
    // The first text seen stands in for a Portuguese entry left empty.
    const auto design = designTexts_.constFind(componentName);
    // The design text is captured once, before the first write, so later calls see the original
    // caption rather than a translation. E.g. a button first showing "Salvar" with texts {"", "",
    // "Save"}: under language 2 both the Spanish and the Portuguese texts are empty, so "Salvar"
    // is written back.
    const QString designText =
        design == designTexts_.cend() ? *designTexts_.insert(componentName, current) : *design;
    const QString caption = pick(texts);
    writeCaption(component, isOwner, caption.isEmpty() ? designText : caption);
}

QObject* FormTranslation::findComponent(const QString& componentName) const {
    if (componentName.isEmpty() || !owner_)
        return nullptr;
    if (owner_->objectName() == componentName)
        return owner_;
    // Breadth first, so the owner's own components win over deeper namesakes.
    QQueue<const QObject*> pending;
    pending.enqueue(owner_);
    while (!pending.isEmpty()) {
        for (QObject* child : pending.dequeue()->children()) {
            // Skipping this object or a nested form also skips everything under it, because the
            // skipped object is never enqueued.
            if (child == this || hasOwnTranslation(child))
                continue;
            if (child->objectName() == componentName)
                return child;
            pending.enqueue(child);
        }
    }
    return nullptr;
}

} // namespace norva::ui
