/*
 * Looks dialogue text up by language row and line id, two ways: getLine takes the row from the
 * stored Language setting, while Cell is given the row directly. The tests write the setting, look
 * a line up and compare it with the English text or with the matching cell. One test walks the
 * whole table and holds every translation to the same structure.
 */
#include <gtest/gtest.h>

#include "../GameFixture.h"
#include "game/dialogue/ContentCheck.h"
#include "game/dialogue/Lines.h"
#include "game/framework/SettingsKeys.h"
#include "platform/core/Log.h"

using namespace Engine;
using namespace Dusklore;

using LinesTest = GameTest::GameFixture;

TEST_F(LinesTest, WithNoStoredLanguageEveryLookupIsEnglish) {
    EXPECT_EQ(Lines::getLine(9), "Really?");
    EXPECT_EQ(Lines::getLine(10), "1|Of course!");
}

TEST_F(LinesTest, TheLanguageIsReadAnewForEveryLine) {
    Settings::SetInt(SettingsKeys::Language, 15);
    std::string german = Lines::getLine(10);
    Settings::SetInt(SettingsKeys::Language, 0);
    EXPECT_EQ(Lines::getLine(10), "1|Of course!");
    EXPECT_EQ(german, Lines::Cell(15, 10));
}

TEST_F(LinesTest, EveryRowKeepsTheStorysShape) {
    for (int row = 0; row < 33; ++row) {
        for (int id = 0; id < Lines::kLineCount; ++id) {
            std::string cell = Lines::Cell(row, id);
            ASSERT_FALSE(cell.empty()) << row << ":" << id;
            // What precedes the first bar is the speaker code, so "1|Of course!" gives "1". A cell
            // without a bar gives an empty code.
            size_t bar = cell.find('|');
            std::string code = bar == std::string::npos ? "" : cell.substr(0, bar);
            EXPECT_EQ(code, ExpectedSpeaker(id)) << row << ":" << id;
            bool hasNewline = cell.find('\n') != std::string::npos;
            EXPECT_EQ(hasNewline, id == 44) << row << ":" << id;
        }
        std::string letter = Lines::Cell(row, 44);
        // The last blank line parts the signature from the letter's body; the offset of 2 skips
        // both newlines.
        size_t gap = letter.rfind("\n\n");
        ASSERT_NE(gap, std::string::npos) << row;
        EXPECT_FALSE(letter.substr(gap + 2).empty()) << "the letter ends with a signature";
        EXPECT_EQ(Lines::Cell(row, 118).find(' '), std::string::npos) << "the spell heading is one word";
    }
}

TEST_F(LinesTest, AStoredLanguageOutsideTheTableReadsAsEnglishWithOneWarning) {
    Settings::SetInt(SettingsKeys::Language, 99);
    LogCapture log;
    EXPECT_EQ(Lines::getLine(9), "Really?");
    Settings::SetInt(SettingsKeys::Language, -1);
    EXPECT_EQ(Lines::getLine(9), "Really?");
    // Two different bad values, 99 and -1, still add up to one warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(LinesTest, AnIdOutsideTheTableFails) {
    EXPECT_THROW(Lines::getLine(214), std::out_of_range);
    EXPECT_THROW(Lines::getLine(-1), std::out_of_range);
}
