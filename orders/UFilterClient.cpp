/*
 * Searches clients as the user types and hands the chosen one to the session's main module. A
 * change of the search box closes the query, sets its parameters and reopens it, and the grid
 * shows the result through clientsSource_. A double click copies the query's current row into the
 * module's Picked fields and closes the dialog with OK. The query runs on the module's connection
 * and read transaction, so the module must outlive the form.
 */
#include "orders/UFilterClient.h"

#include "dataview/blank_text.h"
#include "dataview/grid_column.h"
#include "dataview/search_text.h"
#include "host/main_module.h"
#include "web/session.h"

namespace {

using dataview::gridColumn;

constexpr std::size_t kPageSize = 50;

std::vector<web::DataGridColumn> clientColumns() {
    // Prepared apart because the list below copies it, so its extra settings must be in place
    // first.
    auto address = gridColumn("ADDR", " АДРЕС", 160);
    address.tooltip = true;
    address.multiline = true;
    std::vector<web::DataGridColumn> columns{
        gridColumn("NM", "НАИМЕНОВАНИЕ <BR>КЛИЕНТА", 200),
        gridColumn("TPCD", "ТИП<BR>КЛИЕНТА", 130),
        gridColumn("DAYDIF", "КОЛ-ВО ПРОШ. ДНЕЙ", 100, "ПОСЛЕДНЫЙ ЗАКАЗ"),
        gridColumn("LASTDQTY", " ДОСТАВЛЕНО", 100, "ПОСЛЕДНЫЙ ЗАКАЗ"),
        gridColumn("RGDT", " ДАТА <BR>РЕГИСТРАЦИЯ", 100),
        gridColumn("PINCD", "НОМЕР <BR> ДОГОВОРА", 90),
        gridColumn("SHNM", " ТОВАР", 100),
        gridColumn("PHONE", " КОНТАКТЫ (ТЕЛ)", 120),
        address,
        gridColumn("RGNM", " РАЙОН", 150),
        gridColumn("DRVNM", " ВОДИТЕЛЬ", 120),
        gridColumn("QTY", "БУТЫЛИ", 100, "БУТЫЛИ"),
        gridColumn("LSTDQTY", " ФАКТ", 100, "БУТЫЛИ"),
        gridColumn("BAL", " ОСТАТОК", 100, "БУТЫЛИ"),
        gridColumn("LSTRQTY", " ВОЗВРАТ", 100, "БУТЫЛИ"),
        gridColumn("BALTARA", " ОСТАТОК <BR>ПУСТЫХ", 100, "БУТЫЛИ"),
        gridColumn("STSNM", " СОСТОЯНИЯ", 100)};
    // Freezes NM through PINCD by position; inserting or moving a column among the first six
    // changes which ones are frozen.
    for (std::size_t i = 0; i < 6; ++i) {
        columns[i].frozen = true;
    }
    return columns;
}

}  // namespace

// Members are built in the order the class declares them: the query before the source that wraps
// it, and the top bar before the controls added to it.
TfrmSeachClient::TfrmSeachClient(web::Session& session)
    : web::Form(session),
      module_(session.data<host::TUniMainModule>()),
      qryClients(module_.con(), module_.trRead),
      clientsSource_(qryClients),
      topBar_(add<web::Container>("columns")),
      picture_(topBar_.add<web::Image>("dropline/files/client.png")),
      undtSearch(topBar_.add<web::TextEdit>()),
      undbgrdClients(add<web::DataGrid>()) {
    setName("frmSeachClient");
    setCaption("Поиск клиента");
    setClientSize(1034, 602);
    setClosable(true);
    setLayout("border");
    topBar_.setRegion("north");
    topBar_.setHeight(40);
    picture_.setWidth(24);
    picture_.setHeight(24);
    undtSearch.setName("undtSearch");
    undtSearch.setEmptyText("Поиск....");
    undtSearch.setFont("", 16);
    undtSearch.setSelectOnFocus(true);
    // Each change event runs a database search, so the delay avoids one for each keystroke.
    undtSearch.setChangeDelay(300);
    undtSearch.setMaxLength(300);  // GET_CLIENTS takes the search as varchar(300)
    undtSearch.onChange = [this] { undtSearchChange(); };

    // Only the text is set here. The query is first opened by a non-blank search, so the dialog
    // starts with an empty list.
    qryClients.setSql("select * from  GET_CLIENTS(:P_SEARCHEDIT,:P_MONTH)");

    undbgrdClients.setName("undbgrdClients");
    undbgrdClients.setRegion("center");
    undbgrdClients.setFont("Roboto Cn", 13);
    undbgrdClients.setEmptyText("Нет данных . . .");
    undbgrdClients.setFitColumns(true);
    undbgrdClients.setColumns(clientColumns());
    undbgrdClients.setPageSize(kPageSize);
    undbgrdClients.onDblClick = [this] { undbgrdClientsDblClick(); };
    undbgrdClients.setSource(&clientsSource_);
    onShow = [this] { this->session().focus(undtSearch); };
}

TfrmSeachClient::~TfrmSeachClient() {
    // The grid is only referenced here and belongs to the base form, which is destroyed after this
    // class's members. Detaching it first keeps it from pointing at a destroyed source.
    undbgrdClients.setSource(nullptr);
}

void TfrmSeachClient::undtSearchChange() {
    // Closing comes first: it drops the old rows, which is also what empties the list when the
    // text is blank.
    qryClients.close();
    const std::string text = undtSearch.text();
    // Set before the blank check, so clearing the box clears the old highlight too. It takes the
    // text as typed, not the converted search parameter.
    undbgrdClients.setHighlight(text);
    if (dataview::isBlank(text)) {
        return;  // the list stays empty
    }
    qryClients.setParameter("P_SEARCHEDIT", dataview::searchParameter(text));
    qryClients.setParameter("P_MONTH", 0);
    qryClients.open();
}

void TfrmSeachClient::undbgrdClientsDblClick() {
    // Without a row there is nothing to pick: the dialog stays open and the module keeps its
    // previous pick.
    if (!qryClients.active() || qryClients.isEmpty()) {
        return;
    }
    // The values come from the query's current record, not from grid cells; IDCLIENT and IDDRIVER
    // are not shown as columns.
    module_.PickedClientId = qryClients.field("IDCLIENT").asInteger();
    module_.PickedClientPincd = qryClients.field("PINCD").asString();
    // A client without a driver gives 0, which the order editor stores as no driver.
    module_.PickedDriverId = qryClients.field("IDDRIVER").asInteger();
    // Comes last, so the picked values are complete when the caller sees OK.
    close(web::ModalResult::Ok);
}
