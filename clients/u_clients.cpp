/*
 * Builds the clients screen: a toolbar, the clients grid and, below it, the order history of the
 * selected client. The search box and the menu of periods narrow the clients query, and the
 * history query is tied to it as a detail, so it follows the current client. Field labels are set
 * on the queries and also decide what the workbooks export, while the grids have column lists of
 * their own. The constructor wires everything before UniFrameReady, and the destructor unhooks
 * grids and queries again.
 */
#include "clients/u_clients.h"

#include <algorithm>
#include <vector>

#include "dataview/grid_column.h"
#include "dataview/tool_button.h"
#include "host/main_module.h"
#include "web/icons.h"
#include "web/session.h"

namespace {

using dataview::gridColumn;
using dataview::toolButton;

// One entry decides both a field's visibility and its label in the export. The grids do not use
// it: SHNM is hidden here and still has a column in the clients grid. Labelling or hiding an entry
// before QTY also shifts the column positions that the clients workbook sums.
struct FieldLabel {
    const char* field;
    const char* label;  // nullptr: hidden
};

// Fields of the clients list in their order (also the column order of the clients workbook).
constexpr FieldLabel kClientFields[] = {
    {"IDCLIENT", "ИД КЛИЕНТА"},
    {"NM", "НАИМЕНОВАНИЕ КЛИЕНТА"},
    {"TPCD", "ТИП КЛИЕНТА"},
    {"RGDT", "ДАТА РЕГИСТРАЦИЯ"},
    {"PINCD", "НОМЕР ДОГОВОРА"},
    {"PHONE", "КОНТАКТЫ (ТЕЛ)"},
    {"ADDR", "АДРЕС"},
    {"TPDL", nullptr},
    {"DRVNM", "ВОДИТЕЛЬ"},
    {"RGNM", "РАЙОН"},
    {"SHNM", nullptr},
    {"QTY", "ПЛАН"},
    {"LSTDQTY", "ФАКТ"},
    {"BAL", "ОСТАТОК"},
    {"LSTRQTY", "ВОЗВРАТ"},
    {"BALTARA", "ОСТАТОК ПУСТЫХ"},
    {"LSTORDDT", "ДАТА ПОСЛЕДНОГО ЗАКАЗА"},
    {"IDLIMIT", nullptr},
    {"DAYDIF", nullptr},
    {"IDDRIVER", nullptr},
    {"IDREGION", nullptr},
    {"IDGOOD", nullptr},
    {"LASTDQTY", nullptr},
    {"RGDT_VARCHAR", nullptr},
    {"CRTIME", "ДАТА ДОБАВЛЕНИЕ"},
    {"CRUSRNM", "КТО ДОБАВИЛ"},
    {"EDTIME", "ДАТА ИЗМЕНЕНИЯ"},
    {"EDUSRNM", "КТО ИЗМЕНИЛ"},
    {"STSNM", "СОСТОЯНИЕ"},
};

// Fields of the history; the labelled ones go into the history workbook, in this order.
constexpr FieldLabel kHistoryFields[] = {
    {"ID", nullptr},
    {"ORDERNUM", "№ ЗАЯВКИ"},
    {"ORDERDT", "ДАТА ЗАЯВКИ"},
    {"DQTY", "ФАКТ"},
    {"RQTY", "ВОЗВРАТ ПУСТЫЕ"},
    {"IDCLIENT", nullptr},
    {"ORDERSTS", "ДОСТАВЛЕНО"},
    {"CRUSRNM", nullptr},
    {"EDUSRNM", nullptr},
    {"CRTIME", nullptr},
    {"EDUSRID", nullptr},
    {"EDTIME", nullptr},
    {"REMARK", "ПРИМЕЧАНИЕ"},
    {"PRICE", "ЦЕНА"},
    {"PQTY", "ОПЛАЧЕНО ЗА ШТ"},
    {"SUMMA", "СУММА"},
};

// The clients list's column group of bottle balances, and its columns frozen at the left.
constexpr const char* kBottles = "БУТЫЛИ";
// Counts the picture, the ID and the name. It is both the number of columns frozen and the place
// where the bottle columns are inserted, so the two stay next to each other.
constexpr std::size_t kFrozenColumns = 3;

// The columns at these positions (1-based, as the grids list them) cannot be hidden.
constexpr std::size_t kFixedPositions[] = {11, 12};

// Works for either table, as the array size is deduced. A field is hidden by a null label, and its
// display label is then left as it was; fields not listed in the table are not touched.
template <std::size_t N>
void labelFields(db::Query& query, const FieldLabel (&fields)[N]) {
    for (const auto& [name, label] : fields) {
        auto& field = query.field(name);
        field.setVisible(label != nullptr);
        if (label != nullptr) {
            field.setDisplayLabel(label);
        }
    }
}

// The cell shows an image whose address comes from the grid's onPictureUrl handler, so sorting is
// off; the field only ties the column to the row's key.
web::DataGridColumn pictureColumn(const char* field) {
    auto picture = gridColumn(field, " ", 40);
    picture.picture = true;
    picture.sortable = false;
    picture.hideable = false;
    return picture;
}

// Positions are 1-based, so 11 and 12 become indexes 10 and 11: DRVNM and QTY in the clients grid,
// SUMMA and CRTIME in the history. at() throws if a grid has fewer than 12 columns. Inserting a
// column before these positions changes which ones are fixed.
void keepFixedColumns(std::vector<web::DataGridColumn>& columns) {
    for (const std::size_t position : kFixedPositions) {
        columns.at(position - 1).hideable = false;
    }
}

std::vector<web::DataGridColumn> clientColumns() {
    auto address = gridColumn("ADDR", " АДРЕС", 200);
    address.tooltip = true;
    address.multiline = true;
    // Bound to no field, so there is nothing to sort by; it is also kept from being hidden,
    // because it holds the row's buttons.
    auto actions = gridColumn("", "ДЕЙСТВИЯ", 110);
    actions.hideable = false;
    actions.sortable = false;
    actions.actions = {{1, web::iconClass("compose"), "Редактировать"},
                       {2, web::iconClass("download"), "Скачать в Excel истории заявок клиента"}};
    std::vector<web::DataGridColumn> columns{
        pictureColumn("IDCLIENT"),
        gridColumn("IDCLIENT", "ИД <BR>КЛИЕНТА", 80),
        gridColumn("NM", "НАИМЕНОВАНИЕ <BR>КЛИЕНТА", 220),
        gridColumn("TPCD", "ТИП<BR>КЛИЕНТА", 110),
        gridColumn("RGDT", " ДАТА <BR>РЕГИСТРАЦИЯ", 110),
        gridColumn("PINCD", "НОМЕР <BR> ДОГОВОРА", 100),
        gridColumn("SHNM", " ТОВАР", 100),
        gridColumn("PHONE", " КОНТАКТЫ (ТЕЛ)", 140),
        address,
        gridColumn("RGNM", " РАЙОН", 130),
        gridColumn("DRVNM", " ВОДИТЕЛЬ", 150),
        gridColumn("QTY", " ПЛАН", 80, kBottles),
        gridColumn("LSTDQTY", " ФАКТ", 80, kBottles),
        gridColumn("BAL", " ОСТАТОК", 90, kBottles),
        gridColumn("LSTRQTY", " ВОЗВРАТ", 90, kBottles),
        gridColumn("BALTARA", " ОСТАТОК <BR>ПУСТЫХ", 90, kBottles),
        gridColumn("CRTIME", " ДАТА<BR> ДОБАВЛЕНИЕ", 130),
        gridColumn("CRUSRNM", " КТО<BR> ДОБАВИЛ", 140),
        gridColumn("EDTIME", "ДАТА <BR>ИЗМЕНЕНИЯ", 130),
        gridColumn("EDUSRNM", " КТО <BR>ИЗМЕНИЛ", 140),
        gridColumn("STSNM", " СОСТОЯНИЯ", 100),
        actions};
    // Has to run before the columns are rearranged, since it goes by position. Run afterwards, it
    // would fix PINCD and SHNM instead of DRVNM and QTY.
    keepFixedColumns(columns);
    // The bottle balances are the point of the register: they follow the frozen picture, ID
    // and name, so that a 1366 px screen shows them without scrolling.
    const auto bottles = std::find_if(columns.begin(), columns.end(),
                                      [](const auto& column) { return column.group == kBottles; });
    // Finds the end of the first unbroken run of bottle columns. A bottle column listed apart from
    // the others would not be moved with them.
    const auto afterBottles = std::find_if(
        bottles, columns.end(), [](const auto& column) { return column.group != kBottles; });
    // The five bottle columns go from indexes 11 to 15 to indexes 3 to 7, and the eight from TPCD
    // to DRVNM shift to 8 to 15. Order within both blocks is kept, and the columns from CRTIME on
    // do not move.
    std::rotate(columns.begin() + kFrozenColumns, bottles, afterBottles);
    // The rotation starts behind these three, so they are still the picture, the ID and the name.
    for (std::size_t i = 0; i < kFrozenColumns; ++i) {
        columns[i].frozen = true;
    }
    return columns;
}

// Lists its columns in display order, with no rearranging. It shows more than the history workbook
// does: the ID and the columns on who added or changed an order and when have no label in
// kHistoryFields.
std::vector<web::DataGridColumn> historyColumns() {
    std::vector<web::DataGridColumn> columns{pictureColumn("ID"),
                                             gridColumn("ID", "ИД ЗАЯВКИ", 90),
                                             gridColumn("ORDERNUM", "№ ЗАЯВКИ", 130),
                                             gridColumn("ORDERDT", "ДАТА ЗАЯВКИ", 110),
                                             gridColumn("DQTY", "ФАКТ", 80),
                                             gridColumn("RQTY", "ВОЗВРАТ ПУСТЫЕ", 120),
                                             gridColumn("REMARK", "ПРИМЕЧАНИЕ", 200),
                                             gridColumn("ORDERSTS", " ДОСТАВЛЕНО", 100),
                                             gridColumn("PRICE", " ЦЕНА", 90),
                                             gridColumn("PQTY", "ОПЛАЧЕНО ЗА ШТ", 120),
                                             gridColumn("SUMMA", " СУММА", 120),
                                             gridColumn("CRTIME", " ДАТА ДОБАВЛЕНИЕ", 140),
                                             gridColumn("CRUSRNM", " КТО ДОБАВИЛ", 140),
                                             gridColumn("EDTIME", "ДАТА ИЗМЕНЕНИЯ", 140),
                                             gridColumn("EDUSRNM", " КТО ИЗМЕНИЛ", 140)};
    keepFixedColumns(columns);
    return columns;
}

}  // namespace

// The initialisers build on one another: the queries need module_ for the connection and the read
// transaction, the sources need the queries, and the menu button needs its popup menu. The body
// then sets up the toolbar, the two queries and the two grids.
Tframe_customers::Tframe_customers(web::Component& owner)
    : web::Frame(owner),
      module_(host::TUniMainModule::of(owner)),
      qryClients(module_.con(), module_.trRead),
      qryOrders(module_.con(), module_.trRead),
      clientsSource_(qryClients),
      ordersSource_(qryOrders),
      toolbar_(add<web::Container>("columns")),
      picture_(toolbar_.add<web::Image>("dropline/files/client.png")),
      undtSearch(toolbar_.add<web::TextEdit>()),
      UniPopupMenu1(add<web::PopupMenu>()),
      UniFSMenuButton1(toolbar_.add<web::MenuButton>(UniPopupMenu1)),
      btnAdd(toolButton(toolbar_, "Добавить клиента", "add", "primary")),
      btnExcel(toolButton(toolbar_, "Скачать в Excel", "download", "warning")),
      btnRoleRefresh(toolButton(toolbar_, "Обновить", "refresh", "information")),
      undbgrdClients(add<web::DataGrid>()),
      gridorders(add<web::DataGrid>()) {
    setLayout("border");
    toolbar_.setRegion("north");
    toolbar_.setHeight(40);
    picture_.setWidth(24);
    picture_.setHeight(24);
    undtSearch.setName("undtSearch");
    undtSearch.setEmptyText("Поиск....");
    undtSearch.setFont("", 16);
    undtSearch.setChangeDelay(500);
    undtSearch.setMaxLength(300);  // GET_CLIENTS takes the search as varchar(300)
    undtSearch.onChange = [this] { undtSearchChange(); };

    UniPopupMenu1.setName("UniPopupMenu1");
    // The handlers run long after the constructor has returned, so caption and month are captured
    // by value. The caption is a bare pointer, which works because the menu passes string
    // literals. The month is 0 for all clients, -1 to -3 for the periods, or kNeverOrdered.
    const auto showme = [this](const char* caption, int month) {
        return web::MenuItem{caption, "", [this, caption, month] { ShowmeClick(caption, month); }};
    };
    UniPopupMenu1.setItems({showme("Все клиенты", 0),
                            {"-", "", {}},
                            showme("Клиенты не сделавшие покупки за последние месяц  ", -1),
                            showme("Клиенты не сделавшие покупки за последние два месяца", -2),
                            showme("Клиенты не сделавшие покупки за последние три месяца", -3),
                            showme("Клиенты, которые ещё не заказывали", kNeverOrdered)});
    UniFSMenuButton1.setName("UniFSMenuButton1");
    UniFSMenuButton1.setCaption("    Покажи мне ....");
    UniFSMenuButton1.setIcon("fa fa-eye");
    UniFSMenuButton1.setMenuAlign("tl-bl?");
    btnAdd.onClick = [this] { btnAddClick(); };
    btnExcel.onClick = [this] { btnExcelClick(); };
    btnRoleRefresh.onClick = [this] { btnRoleRefreshClick(); };

    qryClients.setSql("select * from  GET_CLIENTS(:P_SEARCHEDIT,:P_MONTH)");
    qryClients.setKeyFields("IDCLIENT");
    // Shows the clients with the highest ID first; the SQL itself sets no order.
    qryClients.setIndexFieldNames("IDCLIENT desc");
    labelFields(qryClients, kClientFields);

    // The last line of this SQL is a comment to the database, so the order of the rows comes from
    // setIndexFieldNames below.
    qryOrders.setSql(
        "select * from v_orderslight\n"
        "  where IDCLIENT=:IDCLIENT\n"
        "--order by id");
    qryOrders.setKeyFields("ID");
    qryOrders.setIndexFieldNames("ID desc");
    labelFields(qryOrders, kHistoryFields);
    for (const char* amount : {"PRICE", "SUMMA"}) {
        qryOrders.field(amount).setDisplayFormat("#,###,##0.00");
    }
    // Ties the history to the current row of the clients query: its IDCLIENT fills the parameter
    // of the same name in the history's SQL.
    qryOrders.setMaster(&qryClients, "IDCLIENT", "IDCLIENT");
    // Totals are worked out after an open and after a refresh alike, so the summary row keeps up
    // with the orders loaded.
    qryOrders.afterOpen = [this](db::Query&) { calctotal(); };
    qryOrders.afterRefresh = [this](db::Query&) { calctotal(); };

    undbgrdClients.setName("undbgrdClients");
    undbgrdClients.setRegion("center");
    undbgrdClients.setFont("Roboto Cn", 13);
    undbgrdClients.setTitle(kTitle);
    undbgrdClients.setEmptyText("Не найдено, чтобы добавить клиента нажмите \"Добавить\"");
    undbgrdClients.setColumns(clientColumns());
    undbgrdClients.setPageSize(25);
    // The row number is ignored, so the picture is chosen by column alone.
    undbgrdClients.onPictureUrl = [this](const web::DataGridColumn& c, std::size_t) {
        return undbgrdClientsFieldImageURL(c);
    };
    undbgrdClients.onDblClick = [this] { undbgrdClientsDblClick(); };
    undbgrdClients.onAction = [this](int button, std::size_t) {
        undbgrdClientsColumnActionClick(button);
    };
    // The source is attached once the columns and handlers are in place.
    undbgrdClients.setSource(&clientsSource_);

    gridorders.setName("gridorders");
    gridorders.setRegion("south");
    gridorders.setHeight(260);
    gridorders.setFont("Roboto Cn", 13);
    gridorders.setTitle("Заявки клиента");
    gridorders.setEmptyText("Нет данных");
    gridorders.setColumns(historyColumns());
    // Paged like the other grids: a move to another client sends one page of its history,
    // not all of it; the totals still cover every order.
    gridorders.setPageSize(25);
    gridorders.setSummaryRow(true);
    gridorders.onSummary = [this](const web::DataGridColumn& c, web::SummaryCell& cell) {
        gridordersColumnSummaryResult(c, cell);
    };
    gridorders.onPictureUrl = [this](const web::DataGridColumn& c, std::size_t) {
        return gridordersFieldImageURL(c);
    };
    // Double-clicking an order runs the same handler as double-clicking a client; the history has
    // none of its own.
    gridorders.onDblClick = [this] { undbgrdClientsDblClick(); };
    gridorders.setSource(&ordersSource_);

    // Comes last, when the queries, grids and handlers are all set up.
    UniFrameReady();
}

// The sources and queries are members and are destroyed before the base frame to which the grids
// were added. The grids therefore let go of their sources first, or they would be left pointing at
// destroyed objects.
Tframe_customers::~Tframe_customers() {
    gridorders.setSource(nullptr);
    undbgrdClients.setSource(nullptr);
    // Cuts the link to qryClients while both queries still exist, so neither is destroyed with the
    // other attached.
    qryOrders.setMaster(nullptr, {}, {});
}
