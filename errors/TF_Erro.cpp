/*
 * Shows a frameless, fixed-size dialog that turns an exception into a user message: the exception
 * text goes to a database function whose result appears read-only in the memo, over a painted
 * background and symbol. createModuleInstance makes the instance kept in F_Erro, and moduleHook,
 * the module's exception hook, routes each exception to it through Translate, falling back to the
 * application's default error display when that fails. The memo's context menu copies the shown
 * and technical text, and OK, the menu's close item and Enter all close the dialog.
 */
#include "errors/TF_Erro.h"

#include "db/Query.h"
#include "db/SilentAbort.h"
#include "errors/TF_ProcessarContabilizacaoInconsistencia.h"
#include "ui/Guard.h"
#include "ui/ModuleApplication.h"
#include "ui/SpeedButton.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace norva::errors {

// The dialog used by moduleHook; createModuleInstance sets it and the destructor clears it.
TF_Erro* F_Erro = nullptr;

namespace {

const QColor kNavy(0x00, 0x00, 0x80);

// Clipboard text is meant for Windows mail and tickets: every line break becomes CR LF.
QString withCrLf(const QString& text) {
    QString out = text;
    // Order matters: CR LF and then lone CR are folded to LF first, so the last step turns every
    // break into exactly one CR LF; without the first step "\r\n" would become "\r\r\n". Example:
    // "a\rb\r\nc" becomes "a\r\nb\r\nc".
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    out.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return out;
}

} // namespace

TF_Erro::TF_Erro(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), Image1(new QLabel(this)),
      SpeedButton1(new ui::SpeedButton(this)), Image2(new QLabel(this)),
      Memo1(new QPlainTextEdit(this)), PopupMenu1(new QMenu(this)),
      Copiarinformaestcnicas1(new QAction(QStringLiteral("Copiar informações técnicas"), this)),
      Fechar1(new QAction(QStringLiteral("Fechar"), this)) {
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    QFont formFont(QStringLiteral("MS Sans Serif"));
    formFont.setPixelSize(11); // 8 point at 96 dpi
    setFont(formFont);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);
    // The dialog cannot be resized: every child below sits at fixed pixel coordinates inside
    // ClientWidth by ClientHeight.
    setFixedSize(ClientWidth, ClientHeight);

    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, ClientWidth, ClientHeight);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(backgroundImage());

    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image2->setPixmap(symbolImage());

    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    // Read-only yet selectable, so the message can still be marked and copied.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette memoColours = Memo1->palette();
    memoColours.setColor(QPalette::Text, kNavy);
    memoColours.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(memoColours);
    // The custom policy replaces the editor's built-in menu with PopupMenu1, placed at the click
    // point mapped to screen coordinates.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    ui::connectGuarded(Memo1, &QWidget::customContextMenuRequested, this,
                       [this](const QPoint& at) { PopupMenu1->popup(Memo1->mapToGlobal(at)); });

    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setFixedSize(100, 25);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    ui::connectGuarded(SpeedButton1, &QAbstractButton::clicked, this, &TF_Erro::SpeedButton1Click);

    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    // Enter while the memo has the focus closes, as the item's shortcut.
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // With a widget context the shortcut fires only while a widget holding the action has the
    // focus: adding it to Memo1 is what makes Enter work, the menu entry only shows it.
    Fechar1->setShortcutContext(Qt::WidgetShortcut);
    Memo1->addAction(Fechar1);
    PopupMenu1->addAction(Copiarinformaestcnicas1);
    PopupMenu1->addAction(Fechar1);
    ui::connectGuarded(Copiarinformaestcnicas1, &QAction::triggered, this,
                       &TF_Erro::Copiarinformaestcnicas1Click);
    // The close item shares the OK handler, so both close the dialog as accepted.
    ui::connectGuarded(Fechar1, &QAction::triggered, this, &TF_Erro::SpeedButton1Click);

    // The memo is first in the tab order: it has the focus whenever the dialog is shown.
    setFocusProxy(Memo1);
}

TF_Erro::~TF_Erro() {
    // Clears the global only when it still refers to this dialog, so destroying another instance
    // leaves the current one in place.
    if (F_Erro == this)
        F_Erro = nullptr;
}

void TF_Erro::Translate(QObject* /*sender*/, const std::exception& e) {
    const QString message = QString::fromUtf8(e.what());
    // A message carrying this marker goes to the inconsistency processing instead: no dialog is
    // shown and the technical text is not stored.
    if (message.contains(QStringLiteral("CTB_ONLINE"), Qt::CaseSensitive)) {
        TF_ProcessarContabilizacaoInconsistencia::ProcessarInconsistencias();
        return;
    }
    // A dialog already on display keeps the error it shows; the new one is reported by the
    // caller's fallback.
    if (isVisible())
        throw std::runtime_error("A mensagem de erro anterior ainda está aberta.");
    // The raw exception text is kept for the copy menu before the query runs.
    sMensagemTecnica = message;
    {
        // Scoped so the query is freed before the modal loop; if it fails, the exception leaves
        // Translate and moduleHook falls back to the default display.
        auto query = std::make_unique<db::Query>("Data_Base");
        // The ":1" placeholder gives the query a parameter named "1", bound below with the raw
        // exception text.
        query->sql().add("select norva.pkg_erro.mensagem_erro(:1) mensagem from dual");
        query->paramByName("1").setAsString(e.what());
        query->open();
        const db::Field& mensagem = query->fieldByName("mensagem");
        // A Null result leaves the memo empty.
        Memo1->setPlainText(mensagem.isNull() ? QString()
                                              : QString::fromStdString(mensagem.asString()));
    }
    // Long messages show from their start, and the focused memo receives Enter for the close
    // shortcut.
    Memo1->moveCursor(QTextCursor::Start);
    Memo1->setFocus();
    // Runs a modal loop until done() is called; the result is not used.
    exec();
}

void TF_Erro::SpeedButton1Click() {
    done(QDialog::Accepted);
}

QString TF_Erro::technicalInformation() const {
    // Copied text: a header, the shown message, an empty line, a second header and the raw
    // technical text, each ended by CR LF, with the breaks inside both messages turned into CR LF
    // as well.
    const QStringList lines{QStringLiteral("****** Mensagem Exibida ******"), Memo1->toPlainText(),
                            QString(), QStringLiteral("****** Mensagem Técnica ******"),
                            sMensagemTecnica};
    QString text;
    for (const QString& line : lines)
        text += withCrLf(line) + QStringLiteral("\r\n");
    return text;
}

void TF_Erro::Copiarinformaestcnicas1Click() {
    QGuiApplication::clipboard()->setText(technicalInformation());
}

void TF_Erro::moduleHook(const std::exception& e) {
    // Taken before the try so every fallback can still show the original message.
    const QString original = QString::fromUtf8(e.what());
    try {
        if (!F_Erro)
            throw std::runtime_error("A janela de mensagens de erro não existe mais.");
        F_Erro->Translate(nullptr, e);
    } catch (const db::SilentAbort&) {
    } catch (const std::exception& inner) {
        // Shows the original message, a blank line and why it could not be translated, e.g. that
        // the previous error dialog is still open.
        ui::ModuleApplication::showDefaultError(original + QStringLiteral("\n\n") +
                                                QString::fromUtf8(inner.what()));
    } catch (...) {
        // Exceptions not derived from std::exception show the original message alone.
        ui::ModuleApplication::showDefaultError(original);
    }
}

TF_Erro* TF_Erro::createModuleInstance(ui::ModuleApplication& owner) {
    // ensureHandle runs before handleWidget() is taken as the parent.
    owner.ensureHandle();
    F_Erro = new TF_Erro(owner.handleWidget());
    return F_Erro;
}

QPixmap TF_Erro::backgroundImage() {
    QPixmap image(ClientWidth, ClientHeight + 1);
    // Starts transparent so only the painted parts cover the window's white background.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A navy band down the left edge, fading to white towards the message.
    QLinearGradient band(0, 0, 150, 0);
    band.setColorAt(0.0, QColor(0x10, 0x20, 0x70));
    band.setColorAt(0.6, QColor(0x5A, 0x6E, 0xB0));
    // The last stop is fully transparent, so the band fades into the white window instead of
    // ending at an edge.
    band.setColorAt(1.0, QColor(0xFF, 0xFF, 0xFF, 0));
    p.fillRect(QRect(0, 0, 150, ClientHeight), band);
    // Soft arcs across the band.
    p.setPen(QPen(QColor(255, 255, 255, 70), 2));
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(-40, ClientHeight + 20), 90.0 + 30 * i, 90.0 + 30 * i);
    // A thin rule under the message area and a navy frame round the whole window.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(0xB8, 0xC2, 0xE0), 1));
    p.drawLine(159, 163, 464, 163);
    p.setPen(QPen(kNavy, 2));
    // The 2-pixel pen is centred on a rectangle starting at (1,1), so the stroke fills the
    // outermost pixels along each edge.
    p.drawRect(QRect(1, 1, ClientWidth - 2, ClientHeight - 2));
    return image;
}

QPixmap TF_Erro::symbolImage() {
    QPixmap image(48, 49);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A red disc with a white cross, a shade under it.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    // Shade at (4,5) and disc at (2,2): the shade sits 2 px right of and 3 px below the disc, and
    // the 48 by 49 image leaves room for it.
    p.drawEllipse(QRectF(4, 5, 42, 42));
    QRadialGradient disc(QPointF(18, 16), 30);
    disc.setColorAt(0.0, QColor(0xF2, 0x5C, 0x5C));
    disc.setColorAt(1.0, QColor(0xB0, 0x10, 0x10));
    p.setBrush(disc);
    p.setPen(QPen(QColor(0x80, 0x00, 0x00), 1.5));
    p.drawEllipse(QRectF(2, 2, 42, 42));
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
    // Both strokes cross at (23,23), the disc's centre (2 plus half of 42).
    p.drawLine(QPointF(15, 15), QPointF(31, 31));
    p.drawLine(QPointF(31, 15), QPointF(15, 31));
    return image;
}

} // namespace norva::errors
