#pragma once

#include "framework/EnterKey.h"
#include "framework/TF_Global_Form5.h"

#include <QChar>

#include <utility>

class QAction;
class QMenu;

namespace norva::framework {

// The framework's single window: the root form with a sizeable border (system menu and
// minimise icons only), black text, the close button "B_Sair" at the left edge of the tool
// bar, the context menu "PopupMenu3" whose item "Sair1" is bound to Escape, and key preview:
// the form sees every character typed into its controls first, which it uses for the Enter
// key (see EnterKey: data grids, memos and grid sites let Enter through).
//
// Handlers are virtual; a descendant extends one by overriding it and calling the inherited
// one first. Every handler runs through ui::guarded, so what it throws goes to the module's
// exception handling.
//
// FormCreate runs once the whole form is built: create a form with createForm<T>(...), or
// construct it directly and FormCreate runs before it is first shown. FormDestroy runs from
// this class's destructor, after the descendants' destructors (which do their own clean-up).
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT

public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);
    ~TF_Single_Form5() override;

    // Constructs a form of a descendant class and runs its FormCreate.
    template <typename Form, typename... Args> static Form* createForm(Args&&... args) {
        auto* form = new Form(std::forward<Args>(args)...);
        form->runFormCreate();
        return form;
    }

    ui::SpeedButton* B_Sair;
    QMenu* PopupMenu3;
    QAction* Sair1;

    // The kinds of focused control Enter passes through to (EnterKey::singleForm()).
    EnterKey::Kinds enterPassThrough() const { return enterPassThrough_; }

    // Runs FormCreate if it has not run yet.
    void runFormCreate();

    // Lets the application process its pending window messages.
    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormDestroy();
    // Sees every character typed on the form before the focused control; setting `key` to a
    // null character swallows it. Applies the Enter rules.
    virtual void FormKeyPress(QChar& key);
    // Closes the form.
    virtual void B_SairClick();
    // Clicks B_Sair.
    virtual void Sair1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    EnterKey::Kinds enterPassThrough_ = EnterKey::singleForm();

private:
    bool created_ = false;
};

} // namespace norva::framework
