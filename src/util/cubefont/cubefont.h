/*
 * Builds a fixed block-letter font from small ASCII pictures, and for a text answers how wide it
 * lays out and whether a given column and row holds a set pixel. CubeFont fills its letter map
 * once, at construction. GetTextWidth and IsPixelSet both walk the text letter by letter through
 * GetLetter, placing letters left to right with one empty column between them. Rows are stored top
 * first but addressed bottom first, so callers count y upward from the baseline. A character with
 * no entry is reported through ExitMsgFmt.
 */
#pragma once

#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "util/exit/exit.h"

// One block letter: rows of pixels, top row first; any non-zero value is a set pixel.
class CubeLetter {
public:
    // Every row must have the length of the first row, or construction throws. Set pixels are
    // counted in the same pass. An empty row list gives width 0 and count 0.
    explicit CubeLetter(const std::vector<std::vector<uint8_t>>& rows) : _rows(rows) {
        for (const std::vector<uint8_t>& row : _rows) {
            if (row.size() != _rows.front().size()) throw std::runtime_error("Inconsistent letter size");
            for (const uint8_t value : row) _pixel_count += value != 0 ? 1 : 0;
        }
    }

    // The width is taken from the first row, which the constructor has checked against all the
    // others.
    int32_t Width() const { return _rows.empty() ? 0 : static_cast<int32_t>(_rows.front().size()); }

    std::vector<std::vector<uint8_t>> _rows;
    // The number of non-zero values over all rows, fixed at construction.
    int32_t _pixel_count = 0;
};

// The block-letter font that scenes build texts from, one solid piece per set pixel. Letters are
// seven rows high and laid out side by side with one empty column between neighbours.
class CubeFont {
public:
    CubeFont() {
        // Letters are stored under both cases with the same shape; digits and signs once.
        const auto add = [this](char key, std::initializer_list<const char*> picture) {
            std::vector<std::vector<uint8_t>> rows;
            for (const char* line : picture) {
                std::vector<uint8_t>& row = rows.emplace_back();
                for (const char* c = line; *c != '\0'; ++c) row.push_back(*c == '#' ? 1 : 0);
            }
            const CubeLetter letter(rows);
            // emplace keeps the first letter stored under a key, so adding the same key again
            // would not replace it.
            _letters.emplace(key, letter);
            // The unsigned char cast keeps tolower's argument in range for chars with the high bit
            // set. tolower returns digits, '-' and ' ' unchanged, so those are stored once.
            const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
            if (lower != key) _letters.emplace(lower, letter);
        };
        // Widths differ: E and F are five columns, M, Q, W and every digit but 1 are seven, '-'
        // and ' ' are two, and the rest are six. Text layout therefore depends on the actual
        // letters.
        add('A', {".####.", "##..##", "##..##", "######", "##..##", "##..##", "##..##"});
        add('B', {"#####.", "##..##", "##..##", "#####.", "##..##", "##..##", "#####."});
        add('C', {".####.", "##..##", "##....", "##....", "##....", "##..##", ".####."});
        add('D', {"#####.", "##..##", "##..##", "##..##", "##..##", "##..##", "#####."});
        add('E', {"#####", "##...", "##...", "####.", "##...", "##...", "#####"});
        add('F', {"#####", "##...", "##...", "####.", "##...", "##...", "##..."});
        add('G', {".####.", "##..##", "##....", "##.###", "##..##", "##..##", ".####."});
        add('H', {"##..##", "##..##", "##..##", "######", "##..##", "##..##", "##..##"});
        add('I', {"######", "..##..", "..##..", "..##..", "..##..", "..##..", "######"});
        add('J', {"....##", "....##", "....##", "....##", "##..##", "##..##", ".####."});
        add('K', {"##..##", "##.##.", "####..", "###...", "####..", "##.##.", "##..##"});
        add('L', {"##....", "##....", "##....", "##....", "##....", "##..##", "######"});
        add('M', {"##...##", "###.###", "#######", "#######", "##.#.##", "##...##", "##...##"});
        add('N', {"##..##", "###.##", "######", "######", "##.###", "##..##", "##..##"});
        add('O', {".####.", "##..##", "##..##", "##..##", "##..##", "##..##", ".####."});
        add('P', {"#####.", "##..##", "##..##", "##..##", "#####.", "##....", "##...."});
        add('Q', {".#####.", "##...##", "##...##", "##...##", "##...##", "##..##.", ".###.##"});
        add('R', {"#####.", "##..##", "##..##", "#####.", "####..", "##.##.", "##..##"});
        add('S', {".####.", "##..##", "##....", ".####.", "....##", "##..##", ".####."});
        add('T', {"######", "..##..", "..##..", "..##..", "..##..", "..##..", "..##.."});
        add('U', {"##..##", "##..##", "##..##", "##..##", "##..##", "##..##", ".####."});
        add('V', {"##..##", "##..##", "##..##", "##..##", "##..##", ".####.", "..##.."});
        add('W', {"##...##", "##...##", "##...##", "##.#.##", "#######", "###.###", "##...##"});
        add('X', {"##..##", "##..##", ".####.", "..##..", ".####.", "##..##", "##..##"});
        add('Y', {"##..##", "##..##", "##..##", ".####.", "..##..", "..##..", "..##.."});
        add('Z', {"######", "##..##", "...##.", "..##..", ".##...", "##..##", "######"});
        add('0', {".#####.", "##...##", "##...##", "##...##", "##...##", "##...##", ".#####."});
        add('1', {"..##..", ".###..", "..##..", "..##..", "..##..", "..##..", "######"});
        add('2', {".#####.", "##...##", "....###", "..####.", ".####..", "###....", "#######"});
        add('3', {".######", "....##.", "...##..", "..####.", ".....##", "##...##", ".#####."});
        add('4', {"...###.", "..####.", ".##.##.", "##..##.", "#######", "....##.", "....##."});
        add('5', {"######.", "##.....", "######.", ".....##", ".....##", "##...##", ".#####."});
        add('6', {"..####.", ".##....", "##.....", "######.", "##...##", "##...##", ".#####."});
        add('7', {"#######", "##...##", "....##.", "...##..", "..##...", "..##...", "..##..."});
        add('8', {".#####.", "##...##", "###..##", ".#####.", "##..###", "##...##", ".#####."});
        add('9', {".#####.", "##...##", "##...##", ".######", ".....##", "....##.", ".####.."});
        // The single pixel pair sits on the fourth of the seven rows, the middle one.
        add('-', {"..", "..", "..", "##", "..", "..", ".."});
        add(' ', {"..", "..", "..", "..", "..", "..", ".."});
    }

    const CubeLetter& GetLetter(char character) const {
        const auto found = _letters.find(character);
        if (found == _letters.end()) {
            // The report includes the character that could not be found.
            ExitMsgFmt(__FILE__, __LINE__, "Ohnoes! Couldn't find letter '{}' in your font!", character);
        }
        return found->second;
    }

    // Columns of the laid-out text, gaps included; -1 for the empty text.
    int32_t GetTextWidth(const std::string& text) const {
        int32_t width = 0;
        for (const char c : text) width += GetLetter(c).Width();
        // Example: for "AB" the widths 6 + 6 plus 2 - 1 gap columns give 13.
        return width + static_cast<int32_t>(text.size()) - 1;
    }

    // Row 0 is the bottom row of the letters. Only the letters up to column x are looked up.
    bool IsPixelSet(const std::string& text, int32_t x, int32_t y) const {
        // Negative coordinates fall outside every letter.
        if (x < 0 || y < 0) return false;
        int32_t start = 0;
        for (const char c : text) {
            const CubeLetter& letter = GetLetter(c);
            const int32_t width = letter.Width();
            // x lies inside this letter, so x - start is the column within it.
            if (x < start + width) {
                const int32_t rows = static_cast<int32_t>(letter._rows.size());
                if (y >= rows) return false;
                // Flips y: with seven rows, y 0 reads picture row 6 and y 6 reads row 0. Example:
                // "A" at x 0, y 0 reads "##..##" at column 0, which is set.
                return letter._rows[static_cast<size_t>(rows - 1 - y)][static_cast<size_t>(x - start)] != 0;
            }
            // Steps past this letter and its gap column. An x that lands on the gap returns false
            // here, without looking up later letters.
            start += width + 1;
            if (x < start) return false;
        }
        return false;
    }

    // Keyed by the character itself; letters are stored under both cases.
    std::unordered_map<char, CubeLetter> _letters;
};
