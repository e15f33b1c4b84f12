// The error dialog behind the module's exception hook: the server's text for the error, the
// copy item, closing, the "CTB_ONLINE" branch, errors inside the hook, start and release.

#include "ErrorsFixture.h"

#include "core/TDataModule_Library.h"
#include "db/DatabaseError.h"
#include "errors/TF_Erro.h"
#include "ui/Guard.h"
#include "ui/ModuleApplication.h"
#include "ui/SpeedButton.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTest>

using namespace norva;
using errors::F_Erro;
using errors::TF_Erro;
using errors_test::ErrorsTest;
using errors_test::ModalDriver;

namespace {

// Throws inside ui::guarded, which passes the error to the module's exception hook, just as an
// error raised by the module would be.
void raise(const std::string& message) {
    ui::guarded([&] { throw db::DatabaseError(message); });
}

// Builds the expected clipboard text: a header, the shown text, a blank line, a second header, and
// the technical text with its "\n" line ends turned into CRLF. For example, "a\nb" becomes
// "a\r\nb\r\n".
QString clipboardFor(const QString& shown, const QString& technical) {
    QString crlf = technical;
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return QStringLiteral("****** Mensagem Exibida ******\r\n") + shown +
           QStringLiteral("\r\n\r\n****** Mensagem Técnica ******\r\n") + crlf +
           QStringLiteral("\r\n");
}

// What the driver read from the modal window. memo, clipboard and technical stay empty when that
// window is not a TF_Erro.
struct Shown {
    QString objectName;
    QString memo;
    QString clipboard;
    QString technical;
};

// Reads the dialog on display, copies its technical information and closes it.
ModalDriver::Act readCopyAndClose(Shown& shown, bool byEnter) {
    // shown is captured by reference, so it must outlive the driver's run. Each test declares it
    // before its driver.
    return [&shown, byEnter](QWidget* modal) {
        shown.objectName = modal->objectName();
        auto* dialog = qobject_cast<TF_Erro*>(modal);
        // Any other modal window, such as the inconsistency flow, is rejected with only its name
        // recorded.
        if (!dialog) {
            static_cast<QDialog*>(modal)->reject();
            return;
        }
        shown.memo = dialog->Memo1->toPlainText();
        shown.technical = dialog->sMensagemTecnica;
        // Triggers the copy item and reads what it put on the clipboard.
        dialog->Copiarinformaestcnicas1->trigger();
        shown.clipboard = QGuiApplication::clipboard()->text();
        // Closes the dialog with Enter in the memo or with the OK button. The cases use both.
        if (byEnter) {
            dialog->activateWindow();
            QTest::keyClick(dialog->Memo1, Qt::Key_Return);
        } else {
            QTest::mouseClick(dialog->SpeedButton1, Qt::LeftButton);
        }
    };
}

TEST_F(ErrorsTest, AnErrorShowsTheServersTextAndCopiesTheErrorOnDisplay) {
    // Row 1 holds the server's text for ORA-00001, the error the first case throws.
    sql("INSERT INTO NORVA.MENSAGEM_ERRO (NUMERO, MENSAGEM) "
        "VALUES (1, 'Este visitante já está registrado.')");
    // In the second case the memo shows only the message after the code on the first line. The
    // ORA-06512 line appears only in the technical text.
    struct Case {
        std::string thrown;
        QString shown;
        bool closeByEnter;
    } cases[] = {
        {"ORA-00001: unique constraint (NORVA_PEC.PK_VISITANTE) violated",
         "Este visitante já está registrado.", true},
        // The second error in a row: its texts, not the first one's, are copied.
        {"ORA-20001: A saída não pode ser anterior à entrada.\nORA-06512: at line 3",
         "A saída não pode ser anterior à entrada.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thrown);
        Shown shown;
        ModalDriver driver({readCopyAndClose(shown, c.closeByEnter)});
        raise(c.thrown);
        // Each error brings up exactly one modal window.
        ASSERT_EQ(driver.seen(), 1);
        EXPECT_EQ(shown.objectName, "F_Erro");
        EXPECT_EQ(shown.memo, c.shown);
        EXPECT_EQ(shown.clipboard, clipboardFor(c.shown, QString::fromStdString(c.thrown)));
        EXPECT_FALSE(F_Erro->isVisible()) << "closed by " << (c.closeByEnter ? "Enter" : "OK");
    }
    // No plain message box was used along the way.
    EXPECT_TRUE(ui::MessageService::asked().empty());
}

TEST_F(ErrorsTest, ANullTextShowsAnEmptyMemoAndStillCopiesTheTechnicalText) {
    Shown first, second;
    {
        ModalDriver driver({readCopyAndClose(first, false)});
        raise("ORA-01400: cannot insert NULL into (NORVA_PEC.VISITANTE.NOME)");
    }
    // The first error did show a text, so an empty memo afterwards cannot be left over from an
    // empty start.
    ASSERT_FALSE(first.memo.isEmpty());
    // A message table whose text for the error is null.
    sql("DROP TABLE NORVA.MENSAGEM_ERRO");
    // The table is recreated with a nullable MENSAGEM so that error 1400 can map to NULL.
    sql("CREATE TABLE NORVA.MENSAGEM_ERRO (NUMERO NUMBER(5), MENSAGEM VARCHAR2(1000))");
    sql("INSERT INTO NORVA.MENSAGEM_ERRO (NUMERO, MENSAGEM) VALUES (1400, NULL)");
    ModalDriver driver({readCopyAndClose(second, false)});
    raise("ORA-01400: cannot insert NULL into (NORVA_PEC.VISITANTE.RG_CPF)");
    ASSERT_EQ(driver.seen(), 1);
    EXPECT_EQ(second.memo, "") << "the previous error's text does not stay";
    EXPECT_EQ(second.clipboard,
              clipboardFor("", "ORA-01400: cannot insert NULL into (NORVA_PEC.VISITANTE.RG_CPF)"));
}

// The marker is matched case-sensitively anywhere in the text. The lower-case "ctb_online" gets
// the ordinary dialog, while "CTB_ONLINE" after the code or inside parentheses starts the
// inconsistency flow.
TEST_F(ErrorsTest, OnlyTheExactMarkerRunsTheInconsistencyFlowInsteadOfTheDialog) {
    struct Case {
        std::string thrown;
        QString window; // the modal window shown
    } cases[] = {
        {"ORA-20001: ctb_online: contabilização recusada", "F_Erro"},
        {"ORA-20001: CTB_ONLINE: contabilização recusada",
         "F_ProcessarContabilizacaoInconsistencia"},
        {"Falha ao gravar (CTB_ONLINE)", "F_ProcessarContabilizacaoInconsistencia"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thrown);
        if (c.window != "F_Erro")
            stage("1", "2025-03-05", "10", "NF", "123", "Conta contábil não informada");
        Shown shown;
        ModalDriver driver({readCopyAndClose(shown, false)});
        raise(c.thrown);
        ASSERT_EQ(driver.seen(), 1);
        EXPECT_EQ(shown.objectName, c.window);
    }
    // The dialog still holds the first case's technical text, because the flow cases never touch
    // it.
    EXPECT_EQ(F_Erro->sMensagemTecnica, "ORA-20001: ctb_online: contabilização recusada")
        << "the flow leaves the dialog's texts alone";
    EXPECT_TRUE(ui::MessageService::asked().empty());
}

TEST_F(ErrorsTest, AnErrorInsideTheHookShowsTheOriginalTextInAPlainBox) {
    // The connection is gone: neither the message query nor the flow can reach the server.
    core::DataModule_Library->Database1.close();
    core::DataModule_Library->Database1.params().clear();
    const std::string cases[] = {"ORA-00001: unique constraint (NORVA_PEC.PK_VISITANTE) violated",
                                 "ORA-20001: CTB_ONLINE: contabilização recusada"};
    for (const std::string& thrown : cases) {
        SCOPED_TRACE(thrown);
        ui::MessageService::clearAsked();
        // A driver with no acts only counts the modal windows that come up.
        ModalDriver driver({});
        raise(thrown);
        EXPECT_EQ(driver.seen(), 0) << "no dialog of ours";
        const auto asked = ui::MessageService::asked();
        ASSERT_EQ(asked.size(), 1u) << "one box, and the hook is not entered again";
        EXPECT_EQ(asked[0].kind, ui::MessageKind::Error);
        EXPECT_TRUE(asked[0].text.startsWith(QString::fromStdString(thrown)))
            << asked[0].text.toStdString();
    }
}

TEST_F(ErrorsTest, TheDialogComesBeforeTheDataModuleAndGoesAtLibExit) {
    // Unloads the module so that start builds everything again.
    core::Module::unload();
    bool dataModuleYet = true;
    // The second lambda creates the error dialog and records whether the data module existed at
    // that moment.
    core::Module::start([](QWidget* owner) { return new QDialog(owner); },
                        [&](ui::ModuleApplication& app) -> QObject* {
                            dataModuleYet = core::DataModule_Library != nullptr;
                            return TF_Erro::createModuleInstance(app);
                        });
    EXPECT_FALSE(dataModuleYet);
    ASSERT_NE(F_Erro, nullptr);
    EXPECT_EQ(F_Erro->parentWidget(), ui::ModuleApplication::instance()->handleWidget());
    // The dialog is frameless at a fixed 479 by 208 and stays hidden until an error arrives.
    EXPECT_EQ(F_Erro->size(), QSize(479, 208));
    EXPECT_TRUE(F_Erro->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(F_Erro->isVisible());

    // LibExit destroys both the dialog and the data module and resets both globals to null.
    core::Module::libExit();
    EXPECT_EQ(F_Erro, nullptr);
    EXPECT_EQ(core::DataModule_Library, nullptr);
    // Whatever still raises an error is told in a plain box, the original text first.
    core::Module::setTranslateHook(&TF_Erro::moduleHook);
    ui::ModuleApplication::instance()->setExceptionHook(&TF_Erro::moduleHook);
    ui::MessageService::clearAsked();
    raise("ORA-00001: unique constraint violated");
    ASSERT_EQ(ui::MessageService::asked().size(), 1u);
    EXPECT_TRUE(ui::MessageService::asked()[0].text.startsWith("ORA-00001: unique constraint"));
}

} // namespace
