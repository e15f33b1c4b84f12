#pragma once

#include <QDialog>
#include <QString>

#include <exception>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;

namespace norva::ui {
class ModuleApplication;
class SpeedButton;
} // namespace norva::ui

namespace norva::errors {

class TF_Erro;

// The module-wide error dialog; empty before library start and after its release.
extern TF_Erro* F_Erro;

// The dialog through which every error that escapes a handler reaches the user: a borderless
// white 479 × 208 window with its artwork, the text the database chooses for the error, an OK
// button and a context menu to copy the technical details. It keeps the last error's texts
// between errors, so the copy item always refers to the error on display.
class TF_Erro : public QDialog {
    Q_OBJECT

public:
    static constexpr int ClientWidth = 479;
    static constexpr int ClientHeight = 208;

    explicit TF_Erro(QWidget* parent = nullptr);
    ~TF_Erro() override;

    QLabel* Image1;
    ui::SpeedButton* SpeedButton1;
    QLabel* Image2;
    QPlainTextEdit* Memo1;
    QMenu* PopupMenu1;
    QAction* Copiarinformaestcnicas1;
    QAction* Fechar1;

    // The technical message of the last error shown.
    QString sMensagemTecnica;

    // The exception hook. An error whose text holds "CTB_ONLINE" (exactly so) runs the
    // accounting inconsistency flow instead; any other is shown modally with the text the
    // server's error package gives for it. Does not guard its own work: a failing message
    // query leaves here and nothing is shown.
    void Translate(QObject* sender, const std::exception& e);

    virtual void SpeedButton1Click();
    virtual void Copiarinformaestcnicas1Click();

    // The text the copy item puts on the clipboard: five lines, each ended by CR LF.
    QString technicalInformation() const;

    // What the module installs as its exception hook: F_Erro's Translate. An error inside it
    // (the message query failing with the connection gone, the inconsistency flow failing)
    // is shown in the plain error box together with the original technical text, so the
    // original is never lost and the hook is never entered again for it.
    static void moduleHook(const std::exception& e);
    // Creates F_Erro owned by the application object (library start).
    static TF_Erro* createModuleInstance(ui::ModuleApplication& owner);

    // The artwork: the background (479 × 209) and the error symbol (48 × 49).
    static QPixmap backgroundImage();
    static QPixmap symbolImage();
};

} // namespace norva::errors
