#include "xls/biff_names.h"

#include <vector>

#include "xls/biff_buffer.h"

namespace xls::biff {

namespace {

enum : unsigned {
    kExternSheet = 0x0017,
    kName = 0x0018,
    kSupBook = 0x01AE,
};

constexpr unsigned kBuiltInName = 0x0020;
constexpr unsigned kPrintTitlesName = 0x07;
constexpr unsigned kArea3d = 0x3B;  // reference token to an area of a sheet
constexpr unsigned kLastColumn = 0xFF;

// SUPBOOK of the workbook itself: references to its own sheets follow.
void putInternalSupBook(std::string& out, int sheetCount) {
    RecordScope record(out, kSupBook);
    put16(out, static_cast<unsigned>(sheetCount));
    put16(out, 0x0401);
}

// Print_Titles of sheet `sheet`: whole rows first..last through EXTERNSHEET entry `ref`.
void putPrintTitlesName(std::string& out, int sheet, unsigned ref, int first, int last) {
    RecordScope record(out, kName);
    put16(out, kBuiltInName);
    put8(out, 0);    // no keyboard shortcut
    put8(out, 1);    // a built-in name is one character
    put16(out, 11);  // size of the formula below
    put16(out, 0);
    put16(out, static_cast<unsigned>(sheet + 1));  // local to this sheet (1-based)
    for (int text = 0; text < 4; ++text) {
        put8(out, 0);  // no menu, description, help or status text
    }
    put8(out, 0);  // the name's character is stored compressed
    put8(out, kPrintTitlesName);
    put8(out, kArea3d);
    put16(out, ref);
    put16(out, static_cast<unsigned>(first));
    put16(out, static_cast<unsigned>(last));
    put16(out, 0);
    put16(out, kLastColumn);
}

}  // namespace

void putPrintTitles(std::string& out, const Workbook& workbook) {
    std::vector<int> sheets;
    for (int s = 0; s < workbook.sheetCount(); ++s) {
        if (workbook.sheet(s).pageSetup().repeatsRows()) {
            sheets.push_back(s);
        }
    }
    if (sheets.empty()) {
        return;
    }
    putInternalSupBook(out, workbook.sheetCount());
    {
        RecordScope record(out, kExternSheet);
        put16(out, static_cast<unsigned>(sheets.size()));
        for (int s : sheets) {
            put16(out, 0);  // the internal SUPBOOK
            put16(out, static_cast<unsigned>(s));
            put16(out, static_cast<unsigned>(s));
        }
    }
    for (unsigned ref = 0; ref < sheets.size(); ++ref) {
        const PageSetup& setup = workbook.sheet(sheets[ref]).pageSetup();
        putPrintTitlesName(out, sheets[ref], ref, setup.repeatFirstRow, setup.repeatLastRow);
    }
}

}  // namespace xls::biff
