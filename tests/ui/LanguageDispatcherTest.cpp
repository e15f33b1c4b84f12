/*
 * Checks that LanguageDispatcher numbers its three languages from 1, starts at 1, and emits
 * activeLanguageChanged only when the value changes.
 */
#include "ui/LanguageDispatcher.h"

#include <gtest/gtest.h>

#include <vector>

using norva::ui::LanguageDispatcher;

TEST(LanguageDispatcherTest, StartsInPortugueseAndAnnouncesEveryChange) {
    LanguageDispatcher dispatcher;
    EXPECT_EQ(dispatcher.languageCount(), 3);
    EXPECT_EQ(dispatcher.languageName(1), "Portuguese");
    EXPECT_EQ(dispatcher.languageName(2), "Spanish");
    EXPECT_EQ(dispatcher.languageName(3), "English");
    // Numbers 0 and 4 lie outside the 1-based range and return an empty name.
    EXPECT_EQ(dispatcher.languageName(0), "");
    EXPECT_EQ(dispatcher.languageName(4), "");
    EXPECT_EQ(dispatcher.activeLanguage(), 1);
    EXPECT_EQ(dispatcher.effectiveLanguage(), 1);

    std::vector<int> announced;
    QObject::connect(&dispatcher, &LanguageDispatcher::activeLanguageChanged,
                     [&](int language) { announced.push_back(language); });

    dispatcher.setActiveLanguage(3);
    EXPECT_EQ(dispatcher.effectiveLanguage(), 3);
    // Setting the same value again emits nothing, so 3 appears only once in announced.
    dispatcher.setActiveLanguage(3);
    // A number the host may pass without a text set for it: kept, but shown as Portuguese.
    dispatcher.setActiveLanguage(7);
    EXPECT_EQ(dispatcher.activeLanguage(), 7);
    EXPECT_EQ(dispatcher.effectiveLanguage(), 1);
    // Like 7, the value 0 is stored and announced, but the effective language falls back to 1.
    dispatcher.setActiveLanguage(0);
    EXPECT_EQ(dispatcher.effectiveLanguage(), 1);

    EXPECT_EQ(announced, (std::vector<int>{3, 7, 0}));
}
