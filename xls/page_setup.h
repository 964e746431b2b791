#pragma once

#include <string>
#include <vector>

namespace xls {

// Printed page header or footer. Each part may hold the format's codes: "&D" the print
// date, "&T" the time, "&P" the page number, "&N" the page count, "&B" bold on/off,
// "&&" a literal ampersand. Example: right = "&BДата: &D".
struct HeaderFooter {
    std::string left;
    std::string center;
    std::string right;

    bool empty() const { return left.empty() && center.empty() && right.empty(); }
    // The single string the file format stores: "&L...&C...&R...".
    std::string encoded() const;
    // Splits a stored string back into its parts (the inverse of encoded()).
    static HeaderFooter decode(const std::string& text);
    bool operator==(const HeaderFooter&) const = default;
};

struct PageSetup {
    bool landscape = false;
    // Fit the printout to this many pages wide and tall (0 = as many as needed); only
    // when fitToPages is set, otherwise the scale applies.
    bool fitToPages = false;
    int fitWidth = 1;
    int fitHeight = 1;
    int scale = 100;                               // per cent
    int paperSize = 9;                             // 9 = A4
    double leftMargin = 0.75, rightMargin = 0.75;  // inches
    double topMargin = 1.0, bottomMargin = 1.0;
    double headerMargin = 0.5, footerMargin = 0.5;
    HeaderFooter header;
    HeaderFooter footer;
    // Rows printed again at the top of every page (0-based, inclusive); none while
    // repeatFirstRow is negative.
    int repeatFirstRow = -1;
    int repeatLastRow = -1;

    // Rows (0-based, ascending) that start a new page wherever the automatic breaks fall.
    std::vector<int> rowBreaks;

    bool repeatsRows() const { return repeatFirstRow >= 0 && repeatLastRow >= repeatFirstRow; }
};

}  // namespace xls
