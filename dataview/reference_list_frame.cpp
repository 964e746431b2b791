/*
 * Runs a reference register: a search box and two buttons over a grid fed by one query. The
 * constructor wires the controls and the query to the declaration's texts and statements, then
 * opens the list. Searching swaps the query's statement and opens it again, while refreshing keeps
 * the statement in force. Adding and editing both go through openEditor, and the editor's answer
 * returns to editorClosed, which reads the list again and finds the saved row.
 */
#include "dataview/reference_list_frame.h"

#include <algorithm>

#include "dataview/required_fields.h"
#include "dataview/search_text.h"
#include "dataview/tool_button.h"
#include "db/error.h"
#include "db/operator_text.h"
#include "web/icons.h"
#include "web/session.h"

namespace dataview {
namespace {

constexpr const char* kNumberFormat = "#,###,##0.00";

web::Button& headerButton(web::Component& header, const char* name, const char* caption,
                          const char* icon, const char* theme) {
    auto& button = toolButton(header, caption, icon, theme);
    button.setName(name);
    return button;
}

// The picture column first, then the register's columns; only the ID column sorts.
std::vector<web::DataGridColumn> gridColumns(const ReferenceList& declaration) {
    // The title is a single blank, so the header over the pictures looks empty.
    auto picture = alwaysShown(listColumn("ID", " ", declaration.pictureWidth));
    picture.picture = true;
    std::vector<web::DataGridColumn> columns{picture};
    columns.insert(columns.end(), declaration.columns.begin(), declaration.columns.end());
    for (auto& column : columns) {
        // The picture column is bound to ID as well, so the field name alone would make it
        // sortable too.
        column.sortable = column.field == "ID" && !column.picture;
    }
    return columns;
}

}  // namespace

web::DataGridColumn listColumn(const char* field, const char* title, int width) {
    web::DataGridColumn column;
    column.field = field;
    column.title = title;
    column.width = width;
    return column;
}

web::DataGridColumn multilineColumn(const char* field, const char* title, int width) {
    auto column = listColumn(field, title, width);
    column.multiline = true;
    return column;
}

web::DataGridColumn hiddenColumn(const char* field, const char* title, int width) {
    auto column = listColumn(field, title, width);
    column.visible = false;
    return column;
}

// Takes the column by value, so calls can be nested around listColumn, as the picture and action
// columns do.
web::DataGridColumn alwaysShown(web::DataGridColumn column) {
    column.hideable = false;
    return column;
}

web::DataGridColumn actionsColumn() {
    // The column shows no field, hence the empty name; its width is 100 pixels.
    auto column = alwaysShown(listColumn("", "ДЕЙСТВИЯ", 100));
    // The number given here comes back in onAction, where grdUsersColumnActionClick compares it
    // with kEditAction.
    column.actions = {web::GridAction{kEditAction, web::iconClass("compose"), "Редактировать"}};
    return column;
}

// Members are built in the order the class declares them, not the order written here. declaration_
// is the last, so both buttons read the parameter before it is moved from; the body must use the
// member instead. qryList likewise has to precede listSource_, which registers an observer on it.
ReferenceListFrame::ReferenceListFrame(web::Component& owner, const ListSession& where,
                                       ReferenceList declaration)
    : web::Frame(owner),
      header(add<web::Container>("columns")),
      UniImage1(header.add<web::Image>()),
      undtSearch(header.add<web::TextEdit>()),
      btnAdd(headerButton(header, declaration.addName, declaration.addCaption, "add", "primary")),
      btnRefresh(
          headerButton(header, declaration.refreshName, "Обновить", "refresh", "information")),
      qryList(where.connection, where.read),
      listSource_(qryList),
      grdUsers(add<web::DataGrid>()),
      declaration_(std::move(declaration)) {
    setLayout("border");
    header.setName("UniContainerPanel1");
    header.setRegion("north");
    header.setHeight(40);
    UniImage1.setName("UniImage1");
    UniImage1.setIcon(web::iconClass("search"));
    UniImage1.setWidth(24);
    UniImage1.setHeight(24);
    undtSearch.setName("undtSearch");
    undtSearch.setEmptyText("Поиск....");
    undtSearch.setFont("", 16);
    undtSearch.setChangeDelay(500);
    // The limit goes with searchCondition, which allows two characters more for the "%" signs: 200
    // typed, 202 in the pattern.
    undtSearch.setMaxLength(kListSearchLength);
    undtSearch.onChange = [this] { undtSearchChange(); };
    btnAdd.onClick = [this] { btnAddRoleClick(); };
    btnRefresh.onClick = [this] { btnRoleRefreshClick(); };

    qryList.setSql(declaration_.openSql);
    qryList.setKeyFields("ID");
    // Fractional numbers (prices) show with two decimals and digit groups. The list has
    // already heard of the open when this runs, so it is told again when a format is new:
    // otherwise the first open would show "150" where every later one shows "150,00".
    qryList.afterOpen = [](db::Query& query) {
        bool formatted = false;
        for (std::size_t i = 0; i < query.fieldCount(); ++i) {
            auto& field = query.field(i);
            const auto type = field.type();
            // A field that already has a display format keeps it.
            if ((type == db::FieldType::Double || type == db::FieldType::Numeric) &&
                field.displayFormat().empty()) {
                field.setDisplayFormat(kNumberFormat);
                formatted = true;
            }
        }
        if (formatted) {  // enabling the controls again tells the views to redraw the rows
            query.disableControls();
            query.enableControls();
        }
    };

    grdUsers.setName("grdUsers");
    grdUsers.setRegion("center");
    grdUsers.setFont(declaration_.font, 12);
    grdUsers.setEmptyText(kEmptyText);
    grdUsers.setFitColumns(true);
    grdUsers.setColumns(gridColumns(declaration_));
    grdUsers.onPictureUrl = [this](const web::DataGridColumn& column, std::size_t) {
        return grdUsersFieldImageURL(column);
    };
    grdUsers.onAction = [this](int button, std::size_t) { grdUsersColumnActionClick(button); };
    // The grid keeps a pointer to this member, which the destructor takes back.
    grdUsers.setSource(&listSource_);

    // Opening comes last because it needs the statement, the afterOpen handler and the grid's
    // source in place.
    UniFrameCreate();
}

ReferenceListFrame::~ReferenceListFrame() {
    // listSource_ is destroyed with this class's members, before the base frame that the grid was
    // added to. Detaching it first keeps the grid from using a source that no longer exists.
    grdUsers.setSource(nullptr);
}

void ReferenceListFrame::UniFrameCreate() {
    // A list that cannot be read stays closed and says why; the next search opens it again.
    try {
        // Only database errors are shown here; other exceptions leave the constructor.
        qryList.open();
    } catch (const db::Error& error) {
        session().showError(db::operatorText(error));
    }
}

// Typing "ab" in an open list looks for "%ab%". Blank text, or a list that is closed, takes the
// full statement instead, which is how clearing the box brings the whole list back. The query is
// closed before its statement is replaced and opened again at the end in both cases.
void ReferenceListFrame::undtSearchChange() {
    const std::string text = undtSearch.text();
    if (!isBlank(text) && qryList.active()) {
        qryList.close();
        qryList.setSql(declaration_.searchSql);
        // The text as typed, blanks included; "%" and "_" typed by the user stay wildcards.
        qryList.setParameter("p_searchedit", containsPattern(text));
    } else {
        qryList.close();
        qryList.setSql(declaration_.fullSql);
    }
    qryList.open();
}

// A list whose opening failed has nothing to refresh, so the button tries to open it with the
// current statement.
void ReferenceListFrame::btnRoleRefreshClick() {
    if (qryList.active()) {
        qryList.refresh();
    } else {
        qryList.open();
    }
}

void ReferenceListFrame::btnAddRoleClick() {
    openEditor(std::nullopt);
}

void ReferenceListFrame::grdUsersColumnActionClick(int button) {
    // Without a current row there is no ID to read, so a click on a closed or empty list does
    // nothing.
    if (button != kEditAction || !qryList.active() || qryList.isEmpty()) {
        return;
    }
    // The row number the grid passes is not used: the ID comes from the query's cursor row.
    openEditor(qryList.field("ID").asInteger());
}

void ReferenceListFrame::editorClosed(std::optional<std::int32_t> savedKey) {
    // No key means the editor closed without saving, so the list and its cursor stay as they are.
    if (!savedKey) {
        return;
    }
    // Reading again must come before locate, or a row just added would not be in the list yet.
    // When the search in force leaves the saved row out, locate has nothing to find.
    btnRoleRefreshClick();
    qryList.locate("ID", *savedKey);
}

// Columns other than the picture column get an empty address.
std::string ReferenceListFrame::grdUsersFieldImageURL(const web::DataGridColumn& column) const {
    if (column.picture) {
        return declaration_.pictureUrl;
    }
    return {};
}

}  // namespace dataview
