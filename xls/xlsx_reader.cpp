/*
 * Loads a zip package of XML parts into a workbook. The relationships are read first, to map sheet
 * ids to part names, then the shared strings and cell styles, and last the sheets in the order the
 * workbook part lists them. Strings and styles have to precede the sheets because cells refer to
 * them by index; a small context struct carries both lists down to the cell reader. Absent
 * optional parts read as empty, while a package that cannot be opened or a malformed part throws
 * Error.
 */
#include "xls/xlsx_reader.h"

#include <fmt/format.h>
#include <zip.h>

#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>

#include "xls/error.h"
#include "xls/number_format.h"
#include "xls/xlsx_styles.h"

namespace xls {
namespace {

// An .xlsx package opened for reading; closed (without writing) when it goes.
class Package {
public:
    explicit Package(const std::filesystem::path& path) : path_(path) {
        int error = 0;
        archive_.reset(zip_open(path.c_str(), ZIP_RDONLY, &error));
        // On failure there is no archive to ask for a message, only the code, so a temporary
        // zip_error_t turns it into text. The text is copied before zip_error_fini releases it.
        if (!archive_) {
            zip_error_t details;
            zip_error_init_with_code(&details, error);
            const std::string message = zip_error_strerror(&details);
            zip_error_fini(&details);
            throw Error(fmt::format("Cannot open the workbook {}: {}", path.string(), message));
        }
    }

    // The part's bytes, or nullopt when the package has no such part.
    std::optional<std::string> read(const std::string& name) const {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // A part whose size is not recorded is treated like one that is absent.
        if (zip_stat(archive_.get(), name.c_str(), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_SIZE)) {
            return std::nullopt;
        }
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(
            zip_fopen(archive_.get(), name.c_str(), 0), zip_fclose);
        if (!file) {
            throw Error(fmt::format("Cannot read {} in {}", name, path_.string()));
        }
        // Sized from the archive's directory and filled by one call; a short read or the -1 of an
        // error fails the comparison.
        std::string bytes(stat.size, '\0');
        if (zip_fread(file.get(), bytes.data(), bytes.size()) !=
            static_cast<zip_int64_t>(bytes.size())) {
            throw Error(fmt::format("Cannot read {} in {}", name, path_.string()));
        }
        return bytes;
    }

    // For an absent optional part the result is an empty document. Looking up children in it gives
    // null nodes, so callers simply find no elements and need no special case.
    pugi::xml_document xml(const std::string& name, bool required) const {
        pugi::xml_document document;
        const auto bytes = read(name);
        if (!bytes) {
            if (required) {
                throw Error(
                    fmt::format("{} is not a workbook: it has no {}", path_.string(), name));
            }
            return document;
        }
        // A text of blanks alone is still a text.
        const auto result = document.load_buffer(
            bytes->data(), bytes->size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
        if (!result) {
            throw Error(
                fmt::format("{}: {} is malformed: {}", path_.string(), name, result.description()));
        }
        // pugixml parsed its own copy of the buffer, so the document outlives `bytes`.
        return document;
    }

private:
    struct Closer {
        void operator()(zip_t* archive) const { zip_discard(archive); }
    };
    std::filesystem::path path_;
    std::unique_ptr<zip_t, Closer> archive_;
};

// All text of an element, rich-text runs joined, phonetic hints left out.
std::string textOf(const pugi::xml_node& node) {
    std::string text;
    // Only direct children count: text inside a phonetic element is never reached. Runs holding
    // "Net " and "sum" give "Net sum".
    for (const auto& child : node.children()) {
        const std::string_view name = child.name();
        if (name == "t") {
            text += child.text().get();
        } else if (name == "r") {
            text += child.child("t").text().get();
        }
    }
    return text;
}

// Cells refer to a string by its position, so every item must take a slot, even one without text.
std::vector<std::string> readSharedStrings(const Package& package) {
    std::vector<std::string> strings;
    const auto document = package.xml("xl/sharedStrings.xml", false);
    for (const auto& item : document.child("sst").children("si")) {
        strings.push_back(textOf(item));
    }
    return strings;
}

// Part name of a relationship target given relative to "xl/".
std::string partName(std::string target) {
    // Names inside the zip have no leading slash. "/xl/worksheets/sheet1.xml" only loses it, while
    // "worksheets/sheet1.xml" gets "xl/" in front.
    if (!target.empty() && target.front() == '/') {
        return target.substr(1);
    }
    return "xl/" + target;
}

// Holds references to locals of readXlsx, so it must not outlive that call.
struct SheetContext {
    const std::vector<std::string>& strings;
    const std::vector<StyleId>& styles;
    Workbook& workbook;
};

// A cell without the attribute uses entry 0 of the file's cell formats, which need not be the
// workbook's default style. An index past the list gives the default.
StyleId styleAt(const SheetContext& context, const pugi::xml_node& node) {
    const auto index = node.attribute("s").as_uint(0);
    return index < context.styles.size() ? context.styles[index] : kDefaultStyle;
}

// The order of the tests matters: a formula's text wins over its cached value, blanks are settled
// next, and only then does the type decide how the value is read.
void readCell(const SheetContext& context, Sheet& sheet, const pugi::xml_node& node, int row,
              int col) {
    const StyleId style = styleAt(context, node);
    const std::string_view type = node.attribute("t").as_string("n");
    const auto value = node.child("v");
    const std::string_view formula = node.child("f").text().get();
    // A cell that merely shares another's formula can have an element without text, so it falls
    // through to its cached value.
    if (!formula.empty()) {
        sheet.setFormula(row, col, formula, style);
    } else if (!value && type != "inlineStr") {
        // Inline strings are exempt from this branch because their text is not in the value
        // element. An unstyled blank is not stored at all.
        if (style != kDefaultStyle) {
            sheet.setBlank(row, col, style);
        }
    } else if (type == "s") {
        const auto index = value.text().as_uint();
        sheet.setText(row, col, index < context.strings.size() ? context.strings[index] : "",
                      style);
    } else if (type == "inlineStr") {
        sheet.setText(row, col, textOf(node.child("is")), style);
    } else if (type == "str" || type == "e") {
        // Error values such as #N/A, when there is no formula, are kept as their text.
        sheet.setText(row, col, value.text().get(), style);
    } else if (type == "b") {
        sheet.setBoolean(row, col, value.text().as_bool(), style);
    } else {
        // Unknown types end up here along with numbers. Dates do too, as only their number format
        // sets them apart.
        sheet.setNumber(row, col, value.text().as_double(), style);
    }
}

// Absent elements act as null nodes whose attributes yield the given fallbacks, such as a scale of
// 100. Margins fall back to what `setup` already holds.
void readPageSetup(const pugi::xml_node& root, PageSetup& setup) {
    const auto page = root.child("pageSetup");
    setup.landscape = std::string_view(page.attribute("orientation").as_string()) == "landscape";
    // The switch is kept apart from the page counts, so a sheet may state counts without having
    // fitting turned on.
    setup.fitToPages = root.child("sheetPr").child("pageSetUpPr").attribute("fitToPage").as_bool();
    setup.fitWidth = page.attribute("fitToWidth").as_int(1);
    setup.fitHeight = page.attribute("fitToHeight").as_int(1);
    setup.scale = page.attribute("scale").as_int(100);
    setup.paperSize = page.attribute("paperSize").as_int(9);
    if (const auto margins = root.child("pageMargins")) {
        setup.leftMargin = margins.attribute("left").as_double(setup.leftMargin);
        setup.rightMargin = margins.attribute("right").as_double(setup.rightMargin);
        setup.topMargin = margins.attribute("top").as_double(setup.topMargin);
        setup.bottomMargin = margins.attribute("bottom").as_double(setup.bottomMargin);
        setup.headerMargin = margins.attribute("header").as_double(setup.headerMargin);
        setup.footerMargin = margins.attribute("footer").as_double(setup.footerMargin);
    }
    const auto headerFooter = root.child("headerFooter");
    // Only the odd-page texts are read; separate ones for even or first pages are ignored.
    setup.header = HeaderFooter::decode(headerFooter.child("oddHeader").text().get());
    setup.footer = HeaderFooter::decode(headerFooter.child("oddFooter").text().get());
}

void readSheet(const SheetContext& context, const pugi::xml_document& document, Sheet& sheet) {
    const auto root = document.child("worksheet");
    for (const auto& column : root.child("cols").children("col")) {
        if (!column.attribute("width")) {
            continue;
        }
        // The file counts columns from 1 and includes both ends: min 2 and max 4 set the widths of
        // columns 1 to 3.
        const int first = column.attribute("min").as_int(1) - 1;
        // One element may span far more columns than a sheet can hold here, so the end is clamped
        // before the loop.
        const int last =
            std::min(column.attribute("max").as_int(first + 1), Sheet::kMaxColumns) - 1;
        for (int col = std::max(first, 0); col <= last; ++col) {
            sheet.setColumnWidth(col, column.attribute("width").as_double());
        }
    }
    int row = -1;
    for (const auto& rowNode : root.child("sheetData").children("row")) {
        // Without a number, a row follows the previous one. After index 4 the fallback is 6,
        // counted from 1, which gives index 5.
        row = rowNode.attribute("r").as_int(row + 2) - 1;
        // Heights the program computed itself are left for the reader to compute again.
        if (rowNode.attribute("customHeight").as_bool()) {
            sheet.setRowHeight(row, rowNode.attribute("ht").as_double());
        }
        int col = -1;
        for (const auto& cellNode : rowNode.children("c")) {
            const auto address = parseCellAddress(cellNode.attribute("r").as_string());
            // A cell without an address goes right of the one before it: after C3 comes column D.
            // If there is an address, its row wins over that of the enclosing element.
            col = address ? address->col : col + 1;
            readCell(context, sheet, cellNode, address ? address->row : row, col);
        }
    }
    for (const auto& merge : root.child("mergeCells").children("mergeCell")) {
        // A reference that does not parse is skipped and does not fail the sheet.
        if (const auto range = parseRangeAddress(merge.attribute("ref").as_string())) {
            sheet.merge(*range);
        }
    }
    readPageSetup(root, sheet.pageSetup());
}

}  // namespace

void readXlsx(const std::filesystem::path& path, Workbook& workbook) {
    // Happens before the file is opened, so after an error the workbook is empty or partly filled,
    // never as it was. References to its former sheets are dead from here on.
    workbook.clear();
    const Package package(path);
    const auto book = package.xml("xl/workbook.xml", true);
    const auto relations = package.xml("xl/_rels/workbook.xml.rels", true);
    std::map<std::string, std::string> targets;
    for (const auto& relation : relations.child("Relationships").children("Relationship")) {
        // If an id is repeated, the last target wins.
        targets[relation.attribute("Id").as_string()] = relation.attribute("Target").as_string();
    }
    const auto strings = readSharedStrings(package);
    // Interns the styles in the workbook and returns their ids in the order cells index them.
    const auto styles = xlsx::readCellStyles(package.xml("xl/styles.xml", false), workbook);
    const SheetContext context{strings, styles, workbook};
    for (const auto& entry : book.child("workbook").child("sheets").children("sheet")) {
        // pugixml does not resolve namespaces, so the attribute is matched by its literal name,
        // prefix included.
        const auto target = targets.find(entry.attribute("r:id").as_string());
        if (target == targets.end()) {
            throw Error(fmt::format("{}: sheet \"{}\" has no part", path.string(),
                                    entry.attribute("name").as_string()));
        }
        Sheet& sheet = workbook.addSheet(entry.attribute("name").as_string());
        try {
            readSheet(context, package.xml(partName(target->second), true), sheet);
        } catch (const Error& error) {
            throw Error(fmt::format("{}: {}", path.string(), error.what()));
        }
    }
}

}  // namespace xls
