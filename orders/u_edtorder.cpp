/*
 * Builds the order editor: the SQL for one row of TB_ORDERS, the controls bound to that row and
 * the links from events to handlers. The bound inputs work on qryedtOrders through dsedtOrders,
 * while qryRefClients supplies the client names and is open from construction to destruction. The
 * delivered toggle is bound to no field: UniFormReady sets it from ORDERSTATE and save() writes it
 * back. The constructor loads no order; prepareNewOrder or prepareOrder must do that before the
 * dialog is shown.
 */
#include "orders/u_edtorder.h"

#include "dataview/dialog_layout.h"
#include "dataview/payment_types.h"
#include "host/main_module.h"
#include "web/session.h"

namespace orders {
namespace {

using dataview::bound;

constexpr int kLabelLeft = 12;
constexpr int kFieldLeft = 120;
constexpr dataview::CaptionMark kRequired{.required = true};
// A control 610 wide placed at kLabelLeft ends at 622, which leaves the same margin of 12 on the
// right.
constexpr int kWidth = 634;
// The fields' page below the top bar and the pages' tab bar.
constexpr int kFieldsHeight = 510;

// RETURNING hands back the columns as stored, including what a before-insert trigger changed. A
// column added to the table has to be added to all three lists here and to kUpdateSql; otherwise
// "select *" reads it but the editor does not write it.
constexpr const char* kInsertSql =
    "INSERT INTO TB_ORDERS\n"
    "  (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, CRUSRID, EDUSRID, CRTIME, EDTIME, "
    "STSCD, REMARK, IDLIMIT, ORDERSRC, ORDERSTATE, PQTY, PRICE, ID_GOODS, ID_DRIVER, ID_REGION, "
    "TYPE_PAYMENT)\n"
    "VALUES\n"
    "  (:ID, :ORDERNUM, :ORDERDT, :IDCLIENT, :PINCD, :DQTY, :RQTY, :CRUSRID, :EDUSRID, :CRTIME, "
    ":EDTIME, :STSCD, :REMARK, :IDLIMIT, :ORDERSRC, :ORDERSTATE, :PQTY, :PRICE, :ID_GOODS, "
    ":ID_DRIVER, :ID_REGION, :TYPE_PAYMENT)\n"
    "RETURNING \n"
    "  ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, CRUSRID, EDUSRID, CRTIME, EDTIME, "
    "STSCD, REMARK, IDLIMIT, ORDERSRC, ORDERSTATE, PQTY, PRICE, ID_GOODS, ID_DRIVER, ID_REGION, "
    "TYPE_PAYMENT";

// The row is found by Old_ID, the key as it was before the edit, because the SET list assigns ID
// as well. Each listed column is written, changed or not.
constexpr const char* kUpdateSql =
    "UPDATE TB_ORDERS\n"
    "SET\n"
    "  ID = :ID, ORDERNUM = :ORDERNUM, ORDERDT = :ORDERDT, IDCLIENT = :IDCLIENT, PINCD = :PINCD, "
    "DQTY = :DQTY, RQTY = :RQTY, CRUSRID = :CRUSRID, EDUSRID = :EDUSRID, CRTIME = :CRTIME, "
    "EDTIME = :EDTIME, STSCD = :STSCD, REMARK = :REMARK, IDLIMIT = :IDLIMIT, ORDERSRC = "
    ":ORDERSRC, ORDERSTATE = :ORDERSTATE, PQTY = :PQTY, PRICE = :PRICE, ID_GOODS = :ID_GOODS, "
    "ID_DRIVER = :ID_DRIVER, ID_REGION = :ID_REGION, TYPE_PAYMENT = :TYPE_PAYMENT\n"
    "WHERE\n"
    "  ID = :Old_ID";

constexpr const char* kDeleteSql =
    "DELETE FROM TB_ORDERS\n"
    "WHERE\n"
    "  ID = :Old_ID";

// Counts this user's orders of the given date, adds one, pads to nine digits and appends the month
// without padding. With 4 such orders on 15 March the result is 000000005_3.
constexpr const char* kOrderNumberSql =
    "select lpad(count(*)+1,9,'0')||'_'||(EXTRACT(MONTH FROM CAST(:p_ordrdt AS DATE))) \n"
    "ordrnm\n"
    " from TB_ORDERS dd\n"
    " where dd.crusrid=:p_userid\n"
    "   and dd.orderdt=:p_ordrdt";

// For the whole-number fields DQTY and RQTY. PQTY is bound directly in the constructor and so does
// not get the ban on decimals.
web::DBNumberEdit& quantity(web::Component& parent, dataview::QueryDataSource& source,
                            const char* field, const char* name, int left, int top) {
    auto& edit = bound<web::DBNumberEdit>(parent, source, field, name, left, top, 100);
    edit.setDecimalSeparator(",");
    edit.setAllowDecimals(false);
    return edit;
}

web::DBRadioGroup& radioGroup(web::Component& parent, dataview::QueryDataSource& source,
                              const char* field, const char* name, const char* title,
                              const std::vector<web::RadioItem>& items, int left, int top,
                              int width) {
    auto& group = bound<web::DBRadioGroup>(parent, source, field, name, left, top, width, 50);
    group.setTitle(title);
    group.setItems(items);
    // One column per item puts the choices side by side in a single row: the four order sources
    // make four columns.
    group.setColumns(static_cast<int>(items.size()));
    return group;
}

// The name is what the user reads, the code is what goes into TYPE_PAYMENT. The register's payment
// filter is filled from the same table, so a type added there appears in both places.
std::vector<web::RadioItem> paymentItems() {
    std::vector<web::RadioItem> items;
    for (const auto& type : dataview::kPaymentTypes) {
        items.push_back({std::string(type.name), type.code});
    }
    return items;
}

}  // namespace

// The members are initialised in the order the header declares them, and that order matters:
// queries before their sources, pages before the controls placed on its tabFields, and UniPanel1
// before the payment controls inside it. The panel starts at 310 and is 200 high, so it ends
// exactly at kFieldsHeight, 510; a taller panel needs a larger page.
Tfrmedtorder::Tfrmedtorder(web::Session& session)
    : dataview::EditorDialog(session, kWidth, kFieldsHeight + history::HistoryPages::kTabBarHeight),
      module(host::TUniMainModule::of(*this)),
      qryedtOrders(module.con(), module.trRead),
      qryRefClients(module.con(), module.trRead),
      qryGetOrdrNum(module.con(), module.trRead),
      dsedtOrders(qryedtOrders),
      dsRefClients(qryRefClients),
      pages(*this, module.con(), module.trRead, history::orderHistoryScope(), "Заказ",
            kTopBarHeight, kWidth, kFieldsHeight),
      UniLabel1(
          dataview::caption(pages.tabFields, "UniLabel1", "№ ЗАКАЗ ", kLabelLeft, 12, kRequired)),
      undbdtORDERNUM(bound<web::DBEdit>(pages.tabFields, dsedtOrders, "ORDERNUM", "undbdtORDERNUM",
                                        kFieldLeft, 12, 200)),
      UniLabel5(dataview::caption(pages.tabFields, "UniLabel5", "ОТ", 340, 12)),
      undbdtmpckrORDERDT(bound<web::DBDateEdit>(pages.tabFields, dsedtOrders, "ORDERDT",
                                                "undbdtmpckrORDERDT", 370, 12, 150)),
      UniLabel2(
          dataview::caption(pages.tabFields, "UniLabel2", "КЛИЕНТ ", kLabelLeft, 52, kRequired)),
      cbbIDCLIENT(bound<web::DBLookupComboBox>(pages.tabFields, dsedtOrders, "IDCLIENT",
                                               "cbbIDCLIENT", kFieldLeft, 52, 440)),
      UniSFButton1(
          dataview::placed(pages.tabFields.add<web::Button>(), "UniSFButton1", 566, 52, 32)),
      UniLabel3(dataview::caption(pages.tabFields, "UniLabel3", "ФАКТ ", kLabelLeft, 92)),
      undbnmbrdtDQTY(
          quantity(pages.tabFields, dsedtOrders, "DQTY", "undbnmbrdtDQTY", kFieldLeft, 92)),
      UniLabel6(dataview::caption(pages.tabFields, "UniLabel6", "ВОЗВРАТ ТАРА ", 250, 92)),
      undbnmbrdtRQTY(quantity(pages.tabFields, dsedtOrders, "RQTY", "undbnmbrdtRQTY", 370, 92)),
      UniLabel7(dataview::caption(pages.tabFields, "UniLabel7", "ДОСТАВЛЕНО ?", kLabelLeft, 142)),
      unfstgl(dataview::placed(pages.tabFields.add<web::Toggle>(), "unfstgl", kFieldLeft, 142, 80)),
      undbrdgrpORDERSRC(radioGroup(
          pages.tabFields, dsedtOrders, "ORDERSRC", "undbrdgrpORDERSRC", " [ ЗАЯВКА ]",
          {{"По звонку", 1}, {"С сайта", 2}, {"Другое", 3}, {"По графику", 4}}, 250, 132, 372)),
      UniLabel10(dataview::caption(pages.tabFields, "UniLabel10", "ПРИМЕЧАНИЕ ДЛЯ ВОДИТЕЛЯ",
                                   kLabelLeft, 190)),
      undbmREMARK(bound<web::DBMemo>(pages.tabFields, dsedtOrders, "REMARK", "undbmREMARK",
                                     kLabelLeft, 218, 610, 80)),
      UniPanel1(dataview::placed(pages.tabFields.add<web::Panel>("absolute"), "UniPanel1", 0, 310,
                                 kWidth, 200)),
      undbrdgrpTYPE_PAYMENT(radioGroup(UniPanel1, dsedtOrders, "TYPE_PAYMENT",
                                       "undbrdgrpTYPE_PAYMENT", " [ ТИП ОПЛАТЫ ] ", paymentItems(),
                                       kLabelLeft, 8, 610)),
      UniLabel4(dataview::caption(UniPanel1, "UniLabel4", "ЦЕНА", kLabelLeft, 72)),
      undbfrmtdnmbrdtPRICE(bound<web::DBFormattedNumberEdit>(
          UniPanel1, dsedtOrders, "PRICE", "undbfrmtdnmbrdtPRICE", kFieldLeft, 72, 150)),
      UniLabel8(dataview::caption(UniPanel1, "UniLabel8", "ОПЛАЧЕНО ЗА ШТ", 300, 72)),
      undbnmbrdtPQTY(
          bound<web::DBNumberEdit>(UniPanel1, dsedtOrders, "PQTY", "undbnmbrdtPQTY", 430, 72, 120)),
      UniLabel9(dataview::caption(UniPanel1, "UniLabel9", "СУММА", kLabelLeft, 112)),
      UniDBFormattedNumberEdit2(bound<web::DBFormattedNumberEdit>(
          UniPanel1, dsedtOrders, "CALCSUMMA", "UniDBFormattedNumberEdit2", kFieldLeft, 112, 150)) {
    setName("frmedtorder");
    setUnsavedPrompt("Восстановить несохранённые данные заказа?");
    setFirstField(undbdtORDERNUM);
    // save() also tests ORDERDT for null after this check, since a typed text that is no date
    // fills the box but leaves the field null.
    setRequiredFields({{&undbdtORDERNUM, "Не заполнена № ЗАКАЗА"},
                       {&cbbIDCLIENT, "Не заполнена КЛИЕНТ"},
                       {&undbdtmpckrORDERDT, "Не заполнена дата заказа"}});
    setEditedQueries({&qryedtOrders});
    undbdtORDERNUM.setSelectOnFocus(true);
    undbdtmpckrORDERDT.setFormat("dd.MM.yyyy");
    // The box only displays the client. Choosing goes through the search button, whose handler
    // sets IDCLIENT, PINCD and ID_DRIVER together; a pick made in the box itself would change
    // IDCLIENT alone.
    cbbIDCLIENT.setReadOnly(true);
    cbbIDCLIENT.setShowTrigger(false);
    cbbIDCLIENT.setEmptyText("КЛИЕНТ");
    cbbIDCLIENT.setListSource(dsRefClients, "ID", "NM");
    UniSFButton1.setIcon("fa fa-search");
    UniSFButton1.setTheme("warning");
    UniSFButton1.setHint("Поиск клиента");
    unfstgl.setTitles("ДА", "НЕТ");
    unfstgl.setColors("#4CAF50", "#9E9E9E");
    UniPanel1.setTitle("Оплата заказа");
    undbfrmtdnmbrdtPRICE.setDecimalSeparator(",");
    undbfrmtdnmbrdtPRICE.setThousandSeparator(" ");
    UniDBFormattedNumberEdit2.setReadOnly(true);

    qryedtOrders.setKeyFields("ID");
    qryedtOrders.setUpdatingTable("TB_ORDERS");
    // The key is drawn when a new row is posted, not when it is appended, so code that needs the
    // ID of a new order has to read it after post(), as save() does.
    qryedtOrders.setKeyGenerator("ID", "GEN_TB_ORDERS_ID", db::GeneratorMode::OnPost);
    qryedtOrders.setInsertSql(kInsertSql);
    qryedtOrders.setUpdateSql(kUpdateSql);
    qryedtOrders.setDeleteSql(kDeleteSql);
    // Not opened in this form: prepareNewOrder and prepareOrder replace the statement with one
    // that selects by ID, where -1 stands for a new order and is meant to match no row.
    qryedtOrders.setSql("select * from tb_orders");
    // Exists only in the query, not in the table, so the insert and update leave it out. It is
    // PQTY times PRICE, for example 3 × 15 = 45, and is not set while either is null.
    qryedtOrders.addCalculatedField("CALCSUMMA", db::FieldType::Double);
    // Has to be attached before prepareNewOrder appends its row, because the defaults and the
    // order number are filled in from this event.
    qryedtOrders.onNewRecord = [this](db::Query& query) { qryedtOrdersNewRecord(query); };
    qryedtOrders.onCalcFields = [this](db::Query& query) { qryedtOrdersCalcFields(query); };
    qryRefClients.setSql("select * from tb_clients");
    qryRefClients.setKeyFields("ID");
    qryGetOrdrNum.setSql(kOrderNumberSql);

    UniSFButton1.onClick = [this] { UniSFButton1Click(); };
    // The toggle waits for this event because no order is loaded yet during construction.
    onReady = [this] { UniFormReady(); };
    // Opens the client list, so it must come after the statement of qryRefClients is set.
    UniFormCreate();
}

Tfrmedtorder::~Tfrmedtorder() {
    UniFormDestroy();
}

void Tfrmedtorder::setIconIndex(int index) {
    // The index also decides editMode(), and save() renews the edit stamp only in that mode, so
    // passing another icon here changes what is saved and not just the look of the window.
    iconIndex_ = index;
    setIcon(module.iconwindows.icon(index));
}

void Tfrmedtorder::UniFormCreate() {
    qryRefClients.open();
}

void Tfrmedtorder::UniFormDestroy() {
    qryRefClients.close();
}

void Tfrmedtorder::UniFormReady() {
    // ORDERSTATE is read only from an open query; a closed one leaves the toggle off. Any value
    // other than 0 switches it on, while save() writes back just 0 or 1.
    unfstgl.setChecked(qryedtOrders.active() && qryedtOrders.field("ORDERSTATE").asInteger() != 0);
}

}  // namespace orders
