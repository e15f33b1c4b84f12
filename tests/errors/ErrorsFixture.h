#pragma once

// The module as the host sees it: started with its error dialog, synchronised with a host
// session on a fresh database, errors raised through the handler guard. Modal windows are
// driven from inside their own loop by ModalDriver.

#include "core/Module.h"
#include "errors/TF_Erro.h"
#include "server/Database.h"
#include "server/Scripts.h"
#include "server/Session.h"
#include "ui/MessageService.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace errors_test {

// Acts on the application's modal window once one is up, from inside its modal loop. Each
// act runs once, on the next modal window seen; a driver left with unused acts simply stops.
class ModalDriver {
public:
    using Act = std::function<void(QWidget* modal)>;

    explicit ModalDriver(std::vector<Act> acts) : acts_(std::move(acts)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(5);
    }
    // How many modal windows were acted on.
    int seen() const { return seen_; }

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        for (const auto& [window, closing] : acted_) {
            if (window != modal)
                continue;
            // An act that should have closed its window did not: close it, so the test ends.
            if (closing.hasExpired()) {
                ADD_FAILURE() << modal->objectName().toStdString() << " stayed open";
                static_cast<QDialog*>(modal)->reject();
            }
            return;
        }
        acted_.emplace_back(modal, QDeadlineTimer(3000));
        if (seen_ >= static_cast<int>(acts_.size())) {
            ADD_FAILURE() << "unexpected modal window " << modal->objectName().toStdString();
            static_cast<QDialog*>(modal)->reject();
            return;
        }
        // Run from a timer of its own: a timer is never re-entered, and the act may open a
        // further modal window that this one's polling must see.
        const size_t index = static_cast<size_t>(seen_++);
        QPointer<QWidget> target(modal);
        QTimer::singleShot(0, modal, [this, index, target] {
            if (target)
                acts_[index](target);
        });
    }

    std::vector<Act> acts_;
    QTimer timer_;
    std::vector<std::pair<QPointer<QWidget>, QDeadlineTimer>> acted_;
    int seen_ = 0;
};

class ErrorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string path = temp.file("norva.db");
        database = norva::server::Database::open(path);
        norva::server::Session setup(database, "NORVA");
        setup.runScript(norva::server::schemaScript());
        setup.execute("COMMIT");
        norva::ui::MessageService::setResponder(
            [](const norva::ui::Message&) { return norva::ui::Answer::Ok; });
        norva::ui::MessageService::clearAsked();

        // As the plug-in's library start does it.
        norva::core::Module::start([](QWidget* owner) { return new QDialog(owner); },
                                   [](norva::ui::ModuleApplication& app) -> QObject* {
                                       return norva::errors::TF_Erro::createModuleInstance(app);
                                   });
        norva::core::Module::setTranslateHook(&norva::errors::TF_Erro::moduleHook);
        host = std::make_unique<norva::server::Session>(database, "PORTARIA");
        norva::core::Module::dbSync(host->handle());
    }
    void TearDown() override {
        norva::core::Module::unload();
        host.reset();
        norva::ui::MessageService::clearResponder();
    }

    // Runs SQL on the host's session, the one the module works on.
    norva::server::Result sql(const std::string& text) { return host->execute(text); }

    // Stages an inconsistency as online accounting does before it refuses an operation.
    void stage(const std::string& company, const std::string& date, const std::string& key,
               const std::string& kind, const std::string& document,
               const std::string& description) {
        sql("BEGIN NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ADICIONA_INCONSISTENCIA(" + company +
            ", DATE '" + date + "', " + key + ", '" + kind + "', '" + document + "', '" +
            description + "'); END;");
    }

    long long storedInconsistencies() {
        auto r = sql("SELECT COUNT(*) FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO");
        const norva::server::Value& v = r.rows.at(0).at(0);
        return v.kind == norva::server::Value::Kind::Integer ? v.integer
                                                             : static_cast<long long>(v.real);
    }

    TempDir temp;
    std::shared_ptr<norva::server::Database> database;
    std::unique_ptr<norva::server::Session> host;
};

} // namespace errors_test
