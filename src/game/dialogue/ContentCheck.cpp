/*
 * Walks the story cells of each language and tests the speaker code against a fixed table, the
 * characters against the font chain, and the label with its text against the dialogue box.
 * SpeakerTable unpacks the ranges once and CheckContent reads it through ExpectedSpeaker. Counts
 * are kept per language, printed on its line, then added to the returned total. The layout test
 * rebuilds the string that DialogueSystem puts in the box, so the two must change together.
 */
#include "game/dialogue/ContentCheck.h"

#include <array>
#include <ostream>
#include <sstream>
#include <vector>

#include "game/dialogue/DialogueBox.h"
#include "game/dialogue/DialogueSystem.h"
#include "game/dialogue/Languages.h"
#include "game/dialogue/Lines.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/TextLayout.h"

namespace Dusklore {
namespace {

// Who speaks each line, by ranges of ids: S is the son (no code), digits are speaker codes.
constexpr const char* kSpeakerRanges =
    "0 S; 1-2 1; 3 S; 4 1; 5 S; 6-8 1; 9 S; 10-11 1; 12 S; 13-14 2; 15 1; 16-19 2; 20-22 S; 23 3; "
    "24 S; 25 3; 26 S; 27 3; 28 S; 29-30 3; 31-32 S; 33-36 3; 37-38 S; 39 3; 40 S; 41-42 3; 43-44 "
    "S; "
    "45 3; 46 S; 47-48 3; 49-51 S; 52 3; 53-54 S; 55-56 3; 57-58 S; 59 3; 60 S; 61-63 3; 64 S; 65 "
    "3; "
    "66-67 S; 68-70 3; 71 S; 72-77 3; 78 S; 79-86 3; 87 4; 88 S; 89 4; 90 S; 91-93 4; 94 S; 95-96 "
    "4; "
    "97 S; 98 4; 99-100 S; 101 4; 102 S; 103 4; 104-105 5; 106 S; 107-108 5; 109 S; 110 5; 111 S; "
    "112 2; 113 S; 114 2; 115-116 S; 117 2; 118 S; 119-120 1; 121 S; 122-123 1; 124-125 S; 126 1; "
    "127 S; 128-131 1; 132 S; 133-137 1; 138-139 S; 140 1; 141-142 S; 143-144 1; 145-148 S; "
    "149-150 3; 151-152 S; 153 3; 154 S; 155-157 3; 158 S; 159 3; 160-161 S; 162-164 3; 165 S; "
    "166 3; 167 S; 168-169 3; 170-171 S; 172 2; 173 1; 174-175 2; 176-179 1; 180 2; 181-183 1; "
    "184 2; 185 7; 186-187 S; 188-189 3; 190-191 S; 192-198 3; 199 S; 200 3; 201-202 S; 203 3; "
    "204-205 S; 206-207 3; 208 1; 209-211 6; 212-213 1";

// Built on the first call and kept. An entry such as "6-8 1" writes "1" to ids 6, 7 and 8; one
// without a dash, such as "15 1", has the same first and last id. Ids must stay below kLineCount,
// as t[id] does no bounds check.
const std::array<std::string, Lines::kLineCount>& SpeakerTable() {
    static const std::array<std::string, Lines::kLineCount> table = [] {
        std::array<std::string, Lines::kLineCount> t{};
        std::istringstream in(kSpeakerRanges);
        std::string entry;
        while (std::getline(in, entry, ';')) {
            std::istringstream e(entry);
            std::string range, who;
            e >> range >> who;
            size_t dash = range.find('-');
            int first = std::stoi(range.substr(0, dash));
            int last = dash == std::string::npos ? first : std::stoi(range.substr(dash + 1));
            // The son's S becomes an empty string because his cells carry no code, and
            // CheckContent compares the two directly.
            for (int id = first; id <= last; ++id) t[id] = who == "S" ? "" : who;
        }
        return t;
    }();
    return table;
}

// These two lines skip the label and the box test, but their speaker and glyphs are still checked,
// since the call comes after both.
bool IsReaderLine(int id) {
    return id == 44 || id == 118;
}

}  // namespace

std::string ExpectedSpeaker(int lineId) {
    // at() throws std::out_of_range for an id outside the table.
    return SpeakerTable().at(lineId);
}

ContentReport CheckContent(std::ostream& out) {
    ContentReport total;
    Engine::FontLibrary& fonts = Engine::FontLibrary::Default();
    Engine::TextLayout& layout = Engine::TextLayout::Default();
    for (const LanguageInfo& language : Languages()) {
        int cells = 0, missing = 0, overflows = 0, mismatches = 0;
        std::vector<int> overflowing;
        Engine::TextSettings settings;
        settings.font = std::string(language.font);
        settings.sizePx = language.dialogueFontSize;
        settings.boxWidth = DialogueBox::kTextWidth;
        settings.boxHeight = DialogueBox::kTextHeight;
        for (int id = 0; id < Lines::kLineCount; ++id) {
            std::string cell = Lines::Cell(language.row, id);
            // An empty cell is not counted, so a single gap gives 7061 cells instead of 33 * 214 =
            // 7062 and ContentReport::Passed returns false.
            if (cell.empty()) continue;
            ++cells;
            // For "1|Hi" the code is "1" and the text "Hi"; without a bar the code is empty and
            // the whole cell is text.
            size_t first = cell.find('|'), last = cell.rfind('|');
            std::string code = first == std::string::npos ? "" : cell.substr(0, first);
            std::string text = last == std::string::npos ? cell : cell.substr(last + 1);
            if (code != ExpectedSpeaker(id)) ++mismatches;
            missing += fonts.CountMissingGlyphs(text, settings.font);
            if (IsReaderLine(id)) continue;
            std::string role = code.empty() ? "SON" : DialogueSystem::GetRole(code);
            // The same choice of label as in DialogueSystem::Typing, so what is measured is the
            // label the player sees.
            std::string label = language.row == 5    ? DialogueSystem::GetRoleArabic(role)
                                : language.row == 21 ? DialogueSystem::GetRolePersian(role)
                                                     : role;
            missing += fonts.CountMissingGlyphs(label, settings.font);
            Engine::LayoutResult result = layout.Layout(label + "\n" + text, settings);
            if (result.Overflows()) {
                ++overflows;
                overflowing.push_back(id);
            }
        }
        out << language.code << " (" << language.nativeName << "): cells=" << cells
            << " missing_glyphs=" << missing << " overflows=" << overflows;
        if (mismatches) out << " speaker_mismatches=" << mismatches;
        if (!overflowing.empty()) {
            out << " overflowing_lines=";
            for (size_t i = 0; i < overflowing.size(); ++i) out << (i ? "," : "") << overflowing[i];
        }
        out << "\n";
        total.cells += cells;
        total.missingGlyphs += missing;
        total.overflows += overflows;
        total.speakerMismatches += mismatches;
    }
    // Speaker mismatches are not on this closing line; they stand on the language lines and in the
    // returned report.
    out << "cells=" << total.cells << " missing_glyphs=" << total.missingGlyphs
        << " overflows=" << total.overflows << "\n";
    return total;
}

}  // namespace Dusklore
