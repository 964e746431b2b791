/*
 * Lets the user pick a client and a period, lists the matching SALDO_AKT rows in a grid and starts
 * the Excel download. The dialog's values end up as the parameters of one query, which the grid,
 * the refresh button and the download share. They are replaced together, and only after both dates
 * prove valid, so a rejected selection leaves the open list alone.
 */
#include "reports/u_reports.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "dataview/clock.h"
#include "dataview/tool_button.h"
#include "host/main_module.h"
#include "orders/ufilter.h"
#include "web/session.h"

namespace {

constexpr const char* kStatementSql = "SELECT * FROM SALDO_AKT(:p_beg, :p_end, :p_idclient)";
constexpr const char* kAmountFormat = "#,###,##0.00";

// One result column; the amount flag selects the columns that get the number format and keeps them
// from wrapping.
struct ResultColumn {
    const char* name;
    int width;
    bool amount;
};

// SALDO_AKT's result, in its order.
constexpr ResultColumn kColumns[] = {
    {"COMPANYNAME", 220, false},   {"CUSTOMERNAME", 220, false},  {"COMPANY_SHNM", 160, false},
    {"CUSTOMER_SHNM", 160, false}, {"BEG_COMPANY_DT", 130, true}, {"BEG_COMPANY_KT", 130, true},
    {"BEG_CUST_DT", 120, true},    {"BEG_CUST_KT", 120, true},    {"END_COMPANY_DT", 130, true},
    {"END_COMPANY_KT", 130, true}, {"END_CUST_DT", 120, true},    {"END_CUST_KT", 120, true},
    {"ROW_DATE", 100, false},      {"ROW_DESC", 360, false},      {"ROW_DT_COMP", 120, true},
    {"ROW_CT_COMP", 120, true},    {"ROW_DT_CUST", 120, true},    {"ROW_CT_CUST", 120, true},
    {"SUMMAPROPIS", 360, false},
};

std::vector<web::DataGridColumn> resultColumns() {
    std::vector<web::DataGridColumn> columns;
    for (const auto& [name, width, amount] : kColumns) {
        web::DataGridColumn column;
        column.field = name;
        column.title = name;
        column.width = width;
        // Wide text columns wrap: ROW_DESC at 360 does, COMPANYNAME at 220 does not.
        column.multiline = !amount && width > 300;
        columns.push_back(column);
    }
    return columns;
}

// Pads month and day to two digits, the form dayOf() reads back: 7 March 2024 gives 2024-03-07.
std::string isoText(const db::Date& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// The day a date box holds ("yyyy-mm-dd"), or NULL when it holds none.
db::Value dayOf(const web::DateEdit& box) {
    if (!box.value().is_string()) {
        return db::Null{};
    }
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    const std::string text(box.value().as_string());
    // All three numbers must be read; text after the day is ignored, so 2024-03-07T00:00 still
    // gives the day.
    if (std::sscanf(text.c_str(), "%d-%u-%u", &year, &month, &day) != 3) {
        return db::Null{};
    }
    const db::Date date{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    // ok() turns down days the calendar lacks, such as 2024-02-30, which sscanf accepts.
    return date.ok() ? db::Value(date) : db::Value(db::Null{});
}

}  // namespace

// Members are initialized in the order they are declared, which matters here: the source needs the
// query, and the buttons need the toolbar.
Tframe_report::Tframe_report(web::Component& owner)
    : web::Frame(owner),
      module_(host::TUniMainModule::of(owner)),
      qryClients(module_.con(), module_.trRead),
      clientsSource_(qryClients),
      toolbar_(add<web::Container>("columns")),
      UniThemeButton1(dataview::toolButton(toolbar_, "Выборка . . .", "search", "primary")),
      UniThemeButton4(dataview::toolButton(toolbar_, "Скачать в Excel", "download", "warning")),
      btnRoleRefresh(dataview::toolButton(toolbar_, "Обновить", "refresh", "information")),
      undbgrdClients(add<web::DataGrid>()) {
    setLayout("border");
    toolbar_.setRegion("north");
    toolbar_.setHeight(40);
    UniThemeButton1.onClick = [this] { UniThemeButton1Click(); };
    UniThemeButton4.onClick = [this] { UniThemeButton4Click(); };
    btnRoleRefresh.onClick = [this] { btnRoleRefreshClick(); };

    qryClients.setSql(kStatementSql);
    // The parameters start as NULL, so a refresh before the first selection opens the query with
    // no period and no client.
    for (const char* name : {"p_beg", "p_end", "p_idclient"}) {
        qryClients.setParameter(name, db::Null{});
    }
    for (const auto& column : kColumns) {
        if (column.amount) {
            qryClients.field(column.name).setDisplayFormat(kAmountFormat);
        }
    }

    undbgrdClients.setName("undbgrdClients");
    undbgrdClients.setRegion("center");
    undbgrdClients.setTitle("Клиенты");
    undbgrdClients.setFont("Roboto", 12);
    undbgrdClients.setEmptyText("Нет данных: выберите период и клиента кнопкой «Выборка . . .»");
    undbgrdClients.setColumns(resultColumns());
    undbgrdClients.setPageSize(25);
    undbgrdClients.setSource(&clientsSource_);
}

Tframe_report::~Tframe_report() {
    // The grid is held only by reference, while clientsSource_ is destroyed with this class's
    // members, so the grid must let go of it first.
    undbgrdClients.setSource(nullptr);
}

void Tframe_report::UniThemeButton1Click() {
    auto& dialog = session().form<orders::TfrmFilter>();
    const std::string today = isoText(dataview::today());
    // Dates and the client box are set at each opening, so an earlier period does not carry over;
    // the client picked in cbbClient is not reset here.
    dialog.begdt.setValue(boost::json::string(today));
    dialog.enddt.setValue(boost::json::string(today));
    dialog.chkboxclient.setChecked(true);
    dialog.cbbClient.setVisible(true);
    // The choice is handled in the callback, once the dialog reports its result; anything but Ok
    // leaves the query untouched.
    dialog.showModal([this, &dialog](web::ModalResult result) {
        if (result == web::ModalResult::Ok) {
            applySelection(dialog);
        }
    });
}

void Tframe_report::applySelection(const orders::TfrmFilter& dialog) {
    // Without a ticked box and a known client there is no client: SALDO_AKT then lists
    // nothing, so no other client's figures can show.
    db::Value client = db::Null{};
    const auto key = dialog.cbbClient.keyValue();
    if (dialog.chkboxclient.checked() && key.is_int64()) {
        // The key is passed on as text: 42 becomes "42".
        client = std::to_string(key.as_int64());
    }
    const db::Value first = dayOf(dialog.begdt);
    const db::Value last = dayOf(dialog.enddt);
    if (first.isNull() || last.isNull()) {
        // Balances over an open-ended period would be wrong: the list stays as it was.
        web::MessageBox box;
        box.title = "Проверте";
        box.message = "Не заполнен период: укажите обе даты";
        box.icon = "fa fa-bug";
        session().messageBox(box);
        return;
    }
    // The old selection is closed before its parameters change, and open() runs only with all
    // three new values in place.
    qryClients.close();
    qryClients.setParameter("p_beg", first);
    qryClients.setParameter("p_end", last);
    qryClients.setParameter("p_idclient", client);
    qryClients.open();
}

void Tframe_report::btnRoleRefreshClick() {
    // A query that is not open has no rows to refresh, so it is opened with the parameters it
    // holds, NULL ones included.
    if (qryClients.active()) {
        qryClients.refresh();
    } else {
        qryClients.open();
    }
}

void Tframe_report::UniThemeButton4Click() {
    // Ends without a download when no period has been selected, since RunReportFromTemplate checks
    // the query's parameters first.
    session().withMask("Генерация отчета . . .", [this] { RunReportFromTemplate(kTemplateFile); });
}
