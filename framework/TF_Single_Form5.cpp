#include "framework/TF_Single_Form5.h"

#include "ui/Guard.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

namespace norva::framework {

TF_Single_Form5::TF_Single_Form5(QWidget* parent)
    : TF_Global_Form5(parent),
      B_Sair(Panel_ToolBar->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                      QStringLiteral("Fechar a tela"), ui::SpeedButton::Glyph::Sair,
                                      0)),
      PopupMenu3(new QMenu(this)), Sair1(new QAction(QStringLiteral("&Sair"), this)) {
    setSizeable(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);

    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    PopupMenu3->addAction(Sair1);
    addAction(Sair1); // the shortcut works while the form is active, menu closed
    setContextMenuPolicy(Qt::CustomContextMenu);
    ui::connectGuarded(this, &QWidget::customContextMenuRequested, this,
                       [this](const QPoint& at) { PopupMenu3->popup(mapToGlobal(at)); });

    ui::connectGuarded(B_Sair, &QAbstractButton::clicked, this, &TF_Single_Form5::B_SairClick);
    ui::connectGuarded(Sair1, &QAction::triggered, this, &TF_Single_Form5::Sair1Click);

    // Key preview: characters typed into the form's controls pass through eventFilter first.
    qApp->installEventFilter(this);
}

TF_Single_Form5::~TF_Single_Form5() {
    qApp->removeEventFilter(this);
    ui::guarded([this] { TF_Single_Form5::FormDestroy(); });
}

void TF_Single_Form5::runFormCreate() {
    if (created_)
        return;
    created_ = true;
    ui::guarded([this] { FormCreate(); });
}

void TF_Single_Form5::FormCreate() {
    QCoreApplication::processEvents();
}

void TF_Single_Form5::FormShow() {}

void TF_Single_Form5::FormDestroy() {}

void TF_Single_Form5::FormKeyPress(QChar& key) {
    EnterKey::handle(this, key, enterPassThrough_);
}

void TF_Single_Form5::B_SairClick() {
    close();
}

void TF_Single_Form5::Sair1Click() {
    B_Sair->click();
}

bool TF_Single_Form5::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return TF_Global_Form5::eventFilter(watched, event);
    // A key press travels from the focused control up its parents; the preview takes it once,
    // where it starts. The focused control is always one of this window's, so keys typed into
    // another window (a dialog on top) never reach the preview.
    QWidget* focused = focusWidget() ? focusWidget() : this;
    if (watched != focused)
        return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    QChar key = EnterKey::keyChar(keyEvent);
    if (key.isNull())
        return false;
    bool swallowed = false;
    ui::guarded([&] {
        FormKeyPress(key);
        swallowed = key.isNull();
        if (swallowed)
            keyEvent->accept();
    });
    return swallowed;
}

void TF_Single_Form5::showEvent(QShowEvent* event) {
    runFormCreate();
    TF_Global_Form5::showEvent(event);
    if (!event->spontaneous())
        ui::guarded([this] { FormShow(); });
}

void TF_Single_Form5::keyPressEvent(QKeyEvent* event) {
    // An Escape a control did not take reaches the form here: it closes through Sair1 as the
    // shortcut would.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Sair1->trigger();
        return;
    }
    TF_Global_Form5::keyPressEvent(event);
}

} // namespace norva::framework
