/*
 * Exercises FormTranslation, which holds captions and string ids in three languages, ordered
 * Portuguese, Spanish, English. It sets captions on the components of its own form by object name.
 * It follows a LanguageDispatcher bound directly or found by path under the ModuleApplication. An
 * empty entry falls back to the Portuguese one, and an empty Portuguese entry leaves the
 * design-time caption.
 */
#include "ui/FormTranslation.h"

#include "ui/LanguageDispatcher.h"
#include "ui/ModuleApplication.h"
#include "ui/SpeedButton.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using norva::ui::FormTranslation;
using norva::ui::LanguageDispatcher;
using norva::ui::ModuleApplication;
using norva::ui::SpeedButton;

namespace {

// The object name set here is what FormTranslation matches its captions against.
template <typename T> T* named(QWidget* parent, const char* name) {
    auto* object = new T(parent);
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// A list form in miniature: toolbar buttons, a context menu, a label and a group box, each with
// the caption it has at design time.
struct ListForm {
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    SpeedButton* B_Novo;
    SpeedButton* B_Sair;
    SpeedButton* B_Pesquisa_Principal;
    QAction* Novo1;
    QLabel* L_Titulo;
    QGroupBox* GB_Dados;
    FormTranslation* siLang;

    ListForm() {
        form->setObjectName(QStringLiteral("F_EntryGrid5"));
        form->setWindowTitle(QStringLiteral("Visitas"));
        auto* toolBar = named<QWidget>(form.get(), "ToolBar1");
        B_Novo = named<SpeedButton>(toolBar, "B_Novo");
        B_Novo->setText(QStringLiteral("&Novo"));
        B_Sair = named<SpeedButton>(toolBar, "B_Sair");
        B_Sair->setText(QStringLiteral("&Sair"));
        B_Pesquisa_Principal = named<SpeedButton>(toolBar, "B_Pesquisa_Principal");
        B_Pesquisa_Principal->setText(QStringLiteral("&Pesquisa"));
        auto* menu = named<QMenu>(form.get(), "PopupMenu1");
        Novo1 = menu->addAction(QStringLiteral("&Novo"));
        Novo1->setObjectName(QStringLiteral("Novo1"));
        L_Titulo = named<QLabel>(form.get(), "L_Titulo");
        L_Titulo->setText(QStringLiteral("Portaria"));
        GB_Dados = named<QGroupBox>(form.get(), "GB_Dados");
        GB_Dados->setTitle(QStringLiteral("Dados"));

        siLang = new FormTranslation(form.get());
        siLang->setObjectName(QStringLiteral("siLang_F_EntryGrid5"));
    }

    // Entry order is Portuguese, Spanish, English; the empty entries test the fallbacks, such as
    // Spanish B_Pesquisa_Principal showing "&Pesquisa".
    void addTexts() const {
        siLang->setCaption(QStringLiteral("B_Novo"), {"&Novo", "&Nuevo", "&New"});
        siLang->setCaption(QStringLiteral("Novo1"), {"&Novo", "&Nuevo", "&New"});
        siLang->setCaption(QStringLiteral("B_Sair"), {"&Sair", "&Salir", "E&xit"});
        siLang->setCaption(QStringLiteral("B_Pesquisa_Principal"), {"&Pesquisa", "", ""});
        // No Portuguese entry: the design-time caption stands for it.
        siLang->setCaption(QStringLiteral("L_Titulo"), {"", "Portería", ""});
        siLang->setCaption(QStringLiteral("GB_Dados"), {"Dados", "Datos", "Data"});
        siLang->setCaption(QStringLiteral("F_EntryGrid5"), {"Visitas", "", "Visits"});
        siLang->setString(QStringLiteral("IDS_0"), {"Listagem ", "Listado", "Report"});
    }

    // The order here matches the three expected lists below, item for item.
    QStringList captions() const {
        return {B_Novo->text(),      Novo1->text(),
                B_Sair->text(),      B_Pesquisa_Principal->text(),
                L_Titulo->text(),    GB_Dados->title(),
                form->windowTitle(), siLang->text(QStringLiteral("IDS_0"))};
    }
};

// Expected captions per language. "&Pesquisa" stays in every language, and "Portaria" stays in
// English because that entry is empty.
const QStringList kPortuguese = {"&Novo",    "&Novo", "&Sair",   "&Pesquisa",
                                 "Portaria", "Dados", "Visitas", "Listagem "};
const QStringList kSpanish = {"&Nuevo",   "&Nuevo", "&Salir",  "&Pesquisa",
                              "Portería", "Datos",  "Visitas", "Listado"};
const QStringList kEnglish = {"&New",     "&New", "E&xit",  "&Pesquisa",
                              "Portaria", "Data", "Visits", "Report"};

// Languages 0, 4 and -1 show Portuguese, and a valid language set after them shows its own texts
// again, so falling back loses nothing.
TEST(FormTranslation, CaptionsAndStringsFollowTheActiveLanguage) {
    ListForm f;
    LanguageDispatcher dispatcher;
    f.siLang->bindTo(&dispatcher);
    f.addTexts();

    // Languages outside 1..3 show Portuguese; going back from them restores each language.
    const struct {
        int language;
        const QStringList& expected;
    } cases[] = {{1, kPortuguese},  {2, kSpanish}, {3, kEnglish},
                 {0, kPortuguese},  {2, kSpanish}, {4, kPortuguese},
                 {-1, kPortuguese}, {3, kEnglish}, {1, kPortuguese}};
    for (const auto& c : cases) {
        dispatcher.setActiveLanguage(c.language);
        EXPECT_EQ(f.captions(), c.expected) << "language " << c.language;
    }
}

TEST(FormTranslation, AppliesOnBindingAndToComponentsMadeLater) {
    ListForm f;
    f.addTexts();
    // Unbound, everything stays Portuguese.
    EXPECT_EQ(f.captions(), kPortuguese);
    // An unbound translation reports language 1.
    EXPECT_EQ(f.siLang->language(), 1);

    LanguageDispatcher dispatcher;
    dispatcher.setActiveLanguage(3);
    f.siLang->bindTo(&dispatcher);
    EXPECT_EQ(f.captions(), kEnglish);

    // A text set while bound shows at once; a component created after it on the next change.
    f.siLang->setCaption(QStringLiteral("B_Localiza"), {"&Localiza", "En&contra", "&Find"});
    auto* B_Localiza = named<SpeedButton>(f.form.get(), "B_Localiza");
    B_Localiza->setText(QStringLiteral("&Localiza"));
    dispatcher.setActiveLanguage(2);
    EXPECT_EQ(B_Localiza->text(), QStringLiteral("En&contra"));
    EXPECT_EQ(f.captions(), kSpanish);

    // Unbinding returns to Portuguese and stops following the old dispatcher.
    f.siLang->bindTo(static_cast<LanguageDispatcher*>(nullptr));
    EXPECT_EQ(f.captions(), kPortuguese);
    dispatcher.setActiveLanguage(3);
    EXPECT_EQ(f.captions(), kPortuguese);
}

// IDS_1 has only Portuguese, so every language falls back to it; language 9 falls back for IDS_0
// too, and an unknown id gives a null string.
TEST(FormTranslation, StringIds) {
    QWidget form;
    FormTranslation siLang(&form);
    siLang.setString(
        QStringLiteral("IDS_0"),
        {"Deseja excluir registro?", "Desea borrar el registro?", "Do you delete record?"});
    siLang.setString(QStringLiteral("IDS_1"),
                     {"Dados alterados. Deseja gravar o registro?", "", ""});
    LanguageDispatcher dispatcher;
    siLang.bindTo(&dispatcher);

    const struct {
        int language;
        const char* ids0;
        const char* ids1;
    } cases[] = {
        {1, "Deseja excluir registro?", "Dados alterados. Deseja gravar o registro?"},
        {2, "Desea borrar el registro?", "Dados alterados. Deseja gravar o registro?"},
        {3, "Do you delete record?", "Dados alterados. Deseja gravar o registro?"},
        {9, "Deseja excluir registro?", "Dados alterados. Deseja gravar o registro?"},
    };
    for (const auto& c : cases) {
        dispatcher.setActiveLanguage(c.language);
        EXPECT_EQ(siLang.text(QStringLiteral("IDS_0")), QString::fromUtf8(c.ids0)) << c.language;
        EXPECT_EQ(siLang.text(QStringLiteral("IDS_1")), QString::fromUtf8(c.ids1)) << c.language;
    }
    EXPECT_TRUE(siLang.text(QStringLiteral("IDS_2")).isNull());
}

TEST(FormTranslation, BindsByPathUnderTheModuleApplication) {
    ListForm f;
    f.addTexts();
    // Fails before a ModuleApplication exists, since there is nothing to look the path up under.
    EXPECT_FALSE(f.siLang->bindTo(QStringLiteral("DataModule_Library.siLangDispatcher_Main")));

    ModuleApplication* app = ModuleApplication::create();
    auto* dataModule = new QObject(app);
    dataModule->setObjectName(QStringLiteral("DataModule_Library"));
    auto* dispatcher = new LanguageDispatcher(dataModule);
    dispatcher->setObjectName(QStringLiteral("siLangDispatcher_Main"));
    auto* notADispatcher = new QObject(dataModule);
    notADispatcher->setObjectName(QStringLiteral("cxLocalizer"));
    dispatcher->setActiveLanguage(2);

    // A missing object, a name without a module, an object that is not a LanguageDispatcher, a
    // module alone and an empty path all fail, leave no dispatcher and keep Portuguese.
    for (const char* wrong : {"DataModule_Library.Outro", "siLangDispatcher_Main",
                              "DataModule_Library.cxLocalizer", "DataModule_Library", ""}) {
        EXPECT_FALSE(f.siLang->bindTo(QString::fromLatin1(wrong))) << wrong;
        EXPECT_EQ(f.siLang->dispatcher(), nullptr) << wrong;
    }
    EXPECT_EQ(f.captions(), kPortuguese);

    // Names are matched without regard to case, as component names are.
    ASSERT_TRUE(f.siLang->bindTo(QStringLiteral("datamodule_library.SILANGDISPATCHER_MAIN")));
    EXPECT_EQ(f.siLang->dispatcher(), dispatcher);
    EXPECT_EQ(f.captions(), kSpanish);
    dispatcher->setActiveLanguage(3);
    EXPECT_EQ(f.captions(), kEnglish);

    // A wrong path later leaves the working binding alone.
    EXPECT_FALSE(f.siLang->bindTo(QStringLiteral("DataModule_Library.Outro")));
    EXPECT_EQ(f.siLang->dispatcher(), dispatcher);

    // The dispatcher going first (module released before the form) leaves Portuguese texts
    // available and nothing dangling.
    ModuleApplication::destroy();
    EXPECT_EQ(f.siLang->dispatcher(), nullptr);
    EXPECT_EQ(f.siLang->text(QStringLiteral("IDS_0")), QStringLiteral("Listagem "));
    f.siLang->apply();
    EXPECT_EQ(f.captions(), kPortuguese);
}

// Captions for an unknown name, for a line edit, whose text is its data rather than a caption, and
// for an empty name are ignored without upsetting the rest.
TEST(FormTranslation, IgnoresUnknownNamesAndComponentsWithoutCaption) {
    ListForm f;
    auto* edit = named<QLineEdit>(f.form.get(), "DBEdit1");
    edit->setText(QStringLiteral("ABC"));
    LanguageDispatcher dispatcher;
    dispatcher.setActiveLanguage(3);
    f.siLang->bindTo(&dispatcher);
    f.siLang->setCaption(QStringLiteral("B_Inexistente"), {"&X", "&Y", "&Z"});
    f.siLang->setCaption(QStringLiteral("DBEdit1"), {"x", "y", "z"});
    f.siLang->setCaption(QString(), {"x", "y", "z"});
    f.addTexts();
    dispatcher.setActiveLanguage(2);
    EXPECT_EQ(edit->text(), QStringLiteral("ABC"));
    EXPECT_EQ(f.captions(), kSpanish);
}

// A detail form owned by the list form carries components of the same names; each form's
// translation touches only its own.
TEST(FormTranslation, LeavesANestedFormToItsOwnTranslation) {
    // The detail is a window-flagged child of the list form. The list translation must reach only
    // its own B_Sair, and neither translation sets the title of the other form.
    auto form = std::make_unique<QWidget>();
    form->setObjectName(QStringLiteral("F_Lista"));
    auto* detail = named<QWidget>(form.get(), "F_Detalhe");
    detail->setWindowFlag(Qt::Window);
    auto* detailSair = named<SpeedButton>(detail, "B_Sair");
    detailSair->setText(QStringLiteral("&Fechar"));
    auto* detailLang = new FormTranslation(detail);
    detailLang->setCaption(QStringLiteral("F_Lista"), {"Lista", "Lista ES", "List"});
    auto* listSair = named<SpeedButton>(named<QWidget>(form.get(), "ToolBar1"), "B_Sair");
    listSair->setText(QStringLiteral("&Sair"));
    auto* listLang = new FormTranslation(form.get());
    listLang->setCaption(QStringLiteral("B_Sair"), {"&Sair", "&Salir", "E&xit"});
    listLang->setCaption(QStringLiteral("F_Detalhe"), {"Detalhe", "Detalle", "Detail"});

    LanguageDispatcher dispatcher;
    dispatcher.setActiveLanguage(3);
    detailLang->bindTo(&dispatcher);
    listLang->bindTo(&dispatcher);
    EXPECT_EQ(listSair->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(detailSair->text(), QStringLiteral("&Fechar"));
    EXPECT_EQ(detail->windowTitle(), QString());
    EXPECT_EQ(form->windowTitle(), QString());
}

} // namespace
