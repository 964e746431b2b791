/*
 * Builds the orders register, a toolbar and a grid with a filter row over qryOrders, and connects
 * its events. The query gets its statement, parameters and labels first, then the grid gets its
 * columns, handlers and source, and only then are the orders of yesterday and today loaded.
 * Opening and refreshing the query both run calctotal, so the totals follow the rows. The grid's
 * layout is applied when its cookie arrives from the browser and is written back when the frame is
 * destroyed.
 */
#include "orders/u_orders.h"

#include <vector>

#include "dataview/clock.h"
#include "dataview/grid_column.h"
#include "dataview/payment_types.h"
#include "dataview/tool_button.h"
#include "history/deleted_orders.h"
#include "host/main_module.h"
#include "orders/orders_list_sql.h"
#include "orders/u_orders_export.h"
#include "web/grid_layout.h"
#include "web/session.h"

namespace {

using dataview::gridColumn;

// Holds the display label of a query field. The grid takes its headings from ordersColumns
// instead, so renaming a column on screen and in the workbook means changing both.
struct FieldLabel {
    const char* field;
    const char* label;  // nullptr: hidden
};

// Fields in the order of the list (and of the orders workbook).
constexpr FieldLabel kFields[] = {
    {"ID", nullptr},
    {"ORDERDT", "Дата заявки"},
    {"NM", "ИМЯ КЛИЕНТ"},
    {"PINCD_CL", "НОМЕР ДОГОВОРА"},
    {"PHONE", "КОНТАКТЫ (ТЕЛ)"},
    {"DRVNM", "ВОДИТЕЛЬ"},
    {"RGNM", "РАЙОН"},
    {"ADDR", "АДРЕС"},
    {"DQTY", "ФАКТ"},
    {"RQTY", "ПУСТЫЕ"},
    {"REMARK", "ПРИМЕЧАНИЕ ДЛЯ ВОДИТЕЛЯ"},
    {"ORDERSTS", "ДОСТАВЛЕНО"},
    {"SHNM", "ТОВАР"},
    {"ORDERNUM", nullptr},
    {"TYPE_PAYMENT", "ТИП ОПЛАТЫ"},
    {"SUMMA", "СУММА ОПЛАТЫ"},
    {"CRTIME", "ДАТА ДОБАВЛЕНИЕ"},
    {"CRUSRNM", "КТО ДОБАВИЛ"},
    {"EDTIME", "ДАТА ИЗМЕНЕНИЯ"},
    {"EDUSRNM", "КТО ИЗМЕНИЛ"},
    {"EDUSRID", nullptr},
    {"PRICE", nullptr},
    {"PQTY", nullptr},
    {"TPDL", nullptr},
    {"IDLIMIT", nullptr},
    {"IDCLIENT", nullptr},
    {"PINCD", nullptr},
    {"RGDT", nullptr},
    {"TPCD", nullptr},
};

// The returned columns keep the addresses of the two filter editors, so both controls must live as
// long as the grid uses these columns.
std::vector<web::DataGridColumn> ordersColumns(const web::RangeBox& dateBox,
                                               const web::DropDown& paymentBox) {
    auto picture = gridColumn("ID", " ", 40);
    picture.picture = true;
    auto id = gridColumn("ID", "ИД <BR> ЗАЯВКИ", 100);
    // The loop goes over pointers so that it changes the two variables themselves; a loop over
    // copies would leave both columns visible. It has to run before the return below copies them
    // into the list.
    for (auto* fixed : {&picture, &id}) {
        fixed->visible = false;
        fixed->hideable = false;
    }
    picture.sortable = false;
    auto date = gridColumn("ORDERDT", "ДАТА <BR> ЗАВЯКИ", 230);
    date.filterEditor = &dateBox;
    auto address = gridColumn("ADDR", " АДРЕС", 160);
    address.multiline = true;
    address.tooltip = true;
    auto delivered = gridColumn("DQTY", "ФАКТ", 100);
    auto returned = gridColumn("RQTY", "ПУСТЫЕ", 100);
    // The shared group name puts both quantities under one common heading.
    delivered.group = returned.group = "БУТЫЛИ";
    auto remark = gridColumn("REMARK", " ПРИМЕЧАНИЕ ДЛЯ ВОДИТЕЛЯ", 160);
    remark.multiline = true;
    auto badge = gridColumn("ORDERSTS", " ДОСТАВЛЕНО", 90);
    // The cell's text is taken as markup; it comes from qryOrdersORDERSTSGetText, set as the
    // field's onGetText, and not straight from the stored value.
    badge.markup = true;
    auto payment = gridColumn("TYPE_PAYMENT", " ТИП <BR> ОПЛАТЫ", 120);
    payment.filterEditor = &paymentBox;
    return {picture,
            id,
            date,
            gridColumn("NM", "ИМЯ<BR>КЛИЕНТ", 230),
            gridColumn("PINCD_CL", "НОМЕР <BR> ДОГОВОРА", 100),
            gridColumn("PHONE", " КОНТАКТЫ (ТЕЛ)", 130),
            gridColumn("DRVNM", " ВОДИТЕЛЬ", 130),
            gridColumn("RGNM", " РАЙОН", 130),
            address,
            delivered,
            returned,
            remark,
            badge,
            gridColumn("SHNM", "ТОВАР", 110),
            payment,
            gridColumn("SUMMA", "СУММА ОПЛАТЫ", 150),
            gridColumn("CRTIME", " ДАТА<BR> ДОБАВЛЕНИЕ", 130),
            gridColumn("CRUSRNM", " КТО<BR> ДОБАВИЛ", 150),
            gridColumn("EDTIME", "ДАТА <BR>ИЗМЕНЕНИЯ", 130),
            gridColumn("EDUSRNM", " КТО <BR>ИЗМЕНИЛ", 150)};
}

}  // namespace

Tframe_orders::Tframe_orders(web::Component& owner)
    : web::Frame(owner),
      module_(host::TUniMainModule::of(owner)),
      qryOrders(module_.con(), module_.trRead),
      ordersSource_(qryOrders),
      toolbar_(add<web::Container>("columns")),
      UniImage2(toolbar_.add<web::Image>("dropline/files/customerorder.png")),
      undtSearch(toolbar_.add<web::TextEdit>()),
      btnAdd(dataview::toolButton(toolbar_, "Новый заказ", "add", "primary")),
      btnEdit(dataview::toolButton(toolbar_, "Редактировать", "compose", "secondary")),
      btnDel(dataview::toolButton(toolbar_, "Удалить", "delete", "danger")),
      UniThemeButton4(dataview::toolButton(toolbar_, "Скачать в Excel", "download", "warning")),
      btnRoleRefresh(dataview::toolButton(toolbar_, "Обновить", "refresh", "information")),
      btnDeleted(dataview::toolButton(toolbar_, "Удалённые заказы", "history", "secondary")),
      filterEditors_(add<web::Container>()),
      cbbDateRange(filterEditors_.add<web::RangeBox>()),
      UniComboBox1(filterEditors_.add<web::DropDown>()),
      grdorders(add<web::DataGrid>()) {
    setLayout("border");
    toolbar_.setRegion("north");
    toolbar_.setHeight(40);
    UniImage2.setWidth(24);
    UniImage2.setHeight(24);
    undtSearch.setName("undtSearch");
    undtSearch.setEmptyText("Поиск....");
    undtSearch.setFont("", 16);
    // The delay lets onChange wait for a pause in typing, so a search does not run for each
    // letter.
    undtSearch.setChangeDelay(500);
    undtSearch.setClearButton(true);
    undtSearch.setMaxLength(200);  // the statement reads the search as varchar(200)
    undtSearch.onChange = [this] { undtSearchChange(); };
    btnAdd.onClick = [this] { btnAddClick(); };
    btnEdit.onClick = [this] { btnEditClick(); };
    btnDel.onClick = [this] { btnDelClick(); };
    btnRoleRefresh.onClick = [this] { btnRoleRefreshClick(); };
    btnDeleted.setVisible(history::maySeeDeletedOrders(module_.RoleId));
    btnDeleted.onClick = [this] { btnDeletedClick(); };
    UniThemeButton4.onClick = [this] { orders::offerOrdersDownloads(*this); };

    // The container merely gives the two editors a parent and stays hidden itself; the grid
    // reaches them through the filterEditor of the date and payment columns.
    filterEditors_.setVisible(false);
    cbbDateRange.setName("cbbDateRange");
    cbbDateRange.onTrigger = [this](int buttonId) { cbbDateRangeTriggerEvent(buttonId); };
    cbbDateRange.onAjaxEvent = [this](const std::string& name) { cbbDateRangeAjaxEvent(name); };
    UniComboBox1.setName("UniComboBox1");
    UniComboBox1.setPlaceholder("по оплату...");
    std::vector<std::string> payments;
    for (const auto& type : dataview::kPaymentTypes) {
        payments.emplace_back(type.name);
    }
    // An extra last choice that has no entry in kPaymentTypes and therefore no code.
    // filterByPayment receives the chosen text, so changing this wording affects the filter as
    // well.
    payments.emplace_back("Не указано");
    UniComboBox1.setItems(std::move(payments));

    qryOrders.setSql(orders::ordersListSql());
    // The register starts without a search and with the widest payment pattern. Both parameters
    // must be set before UniFrameCreate opens the query; the dates are handed to reopen() there.
    qryOrders.setParameter("p_searchedit", db::Null{});
    qryOrders.setParameter("p_type_payment", "%%");
    qryOrders.setKeyFields("ID");
    // Puts the highest ID first. IDs come from a generator, so the newest orders are on top until
    // the user sorts by a column.
    qryOrders.setIndexFieldNames("ID desc");
    for (const auto& [name, label] : kFields) {
        // The fields are looked up by name before the query is first opened, so each name in
        // kFields has to be a column of ordersListSql(). A hidden field can still be read by code;
        // it merely gets no label.
        auto& field = qryOrders.field(name);
        field.setVisible(label != nullptr);
        if (label != nullptr) {
            field.setDisplayLabel(label);
        }
    }
    // Thousands are grouped and two decimals are always shown, so 0 appears as 0.00 and 1234.5
    // with its last digit filled up to 50.
    qryOrders.field("SUMMA").setDisplayFormat("#,###,##0.00");
    qryOrders.field("ORDERSTS").onGetText = [this](const db::Field& field) {
        return qryOrdersORDERSTSGetText(field);
    };
    // Both events are needed: a changed selection opens the query again, while a refresh reads the
    // same selection anew. With only one of them attached, the other path would leave the old
    // totals standing.
    qryOrders.afterOpen = [this](db::Query&) { calctotal(); };
    qryOrders.afterRefresh = [this](db::Query&) { calctotal(); };

    grdorders.setName("grdorders");
    grdorders.setRegion("center");
    grdorders.setFont("Roboto", 12);
    grdorders.setEmptyText("Не найдено, чтобы добавить заказ нажмите \"Новый заказ\"");
    grdorders.setFilterRow(true);
    grdorders.setFitColumns(true);
    grdorders.setColumns(ordersColumns(cbbDateRange, UniComboBox1));
    grdorders.setPageSize(25);
    grdorders.setSummaryRow(true);
    grdorders.onSummary = [this](const web::DataGridColumn& c, web::SummaryCell& cell) {
        grdOrdersColumnSummaryTotal(c, cell);
    };
    // The row number is ignored because the picture depends on the column alone.
    grdorders.onPictureUrl = [this](const web::DataGridColumn& c, std::size_t) {
        return grdOrdersFieldImageURL(c);
    };
    grdorders.onDblClick = [this] { btnEditClick(); };
    grdorders.onSort = [this](const web::DataGridColumn& c, bool ascending) {
        grdOrdersColumnSort(c, ascending);
    };
    UniComboBox1.onChange = [this] { filterByPayment(UniComboBox1.text()); };
    grdorders.onClearFilters = [this] { grdOrdersClearFilters(); };
    grdorders.setSource(&ordersSource_);
    grdorders.setLayoutCookie(kLayoutCookie);
    grdorders.onLayoutCookie = [this](const std::string& text) { loadGridLayout(text); };

    // Comes last because opening the query fires afterOpen, which must already be attached for the
    // first totals. UniFrameCreate also sets the default dates that UniFrameReady then shows, so
    // the two calls cannot be swapped.
    UniFrameCreate();
    UniFrameReady();
}

Tframe_orders::~Tframe_orders() {
    // The layout is read from the grid while it is still complete. The source is detached
    // afterwards, because ordersSource_ and qryOrders are destroyed before the base frame.
    UniFrameDestroy();
    grdorders.setSource(nullptr);
}

void Tframe_orders::UniFrameCreate() {
    // The saved layout arrives from the browser once the grid is drawn (loadGridLayout).
    DefaultTo_ = dataview::today();
    // Subtracting on sys_days carries over month and year ends: 1 March 2024 gives 29 February
    // 2024. Taking one off the day field would give day 0.
    DefaultFrom_ = db::Date{std::chrono::sys_days{DefaultTo_} - std::chrono::days{1}};
    reopen(DefaultFrom_, DefaultTo_);
}

void Tframe_orders::UniFrameReady() {
    // Puts the range that reopen() has just used into the date box, so that the filter and the
    // rows agree from the start.
    showRange(DefaultFrom_, DefaultTo_);
}

void Tframe_orders::UniFrameDestroy() {
    saveGridLayout();
}

void Tframe_orders::loadGridLayout(const std::string& layoutText) {
    web::applyGridLayout(grdorders, layoutText);
}

void Tframe_orders::saveGridLayout() {
    // Runs from the destructor, which must not throw: a session already going away simply
    // keeps no layout.
    try {
        // Uses the name given to setLayoutCookie, so the text stored here is what loadGridLayout
        // receives the next time the register is opened, as long as the cookie has not expired.
        session().setCookie(kLayoutCookie, web::gridLayoutText(grdorders), kLayoutCookieSeconds);
    } catch (const std::exception&) {
    }
}
