#include "orders/u_edtorder.h"

#include "dataview/dialog_layout.h"
#include "host/main_module.h"
#include "web/session.h"

namespace orders {
namespace {

using dataview::bound;
using dataview::caption;
using dataview::placed;

constexpr const char* kFont = "Roboto Cn";
constexpr int kLabelLeft = 12;
constexpr int kFieldLeft = 120;
constexpr dataview::CaptionMark kRequired{.required = true};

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

constexpr const char* kOrderNumberSql =
    "select lpad(count(*)+1,9,'0')||'_'||(EXTRACT(MONTH FROM CURRENT_TIMESTAMP)) \n"
    "ordrnm\n"
    " from TB_ORDERS dd\n"
    " where dd.crusrid=:p_userid\n"
    "   and dd.orderdt=:p_ordrdt";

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
    group.setColumns(static_cast<int>(items.size()));
    return group;
}

}  // namespace

Tfrmedtorder::Tfrmedtorder(web::Session& session)
    : web::Form(session),
      module(host::TUniMainModule::of(*this)),
      qryedtOrders(module.con(), module.trRead),
      qryRefClients(module.con(), module.trRead),
      qryGetOrdrNum(module.con(), module.trRead),
      dsedtOrders(qryedtOrders),
      dsRefClients(qryRefClients),
      UniContainerPanel1(
          placed(add<web::Container>("absolute"), "UniContainerPanel1", 0, 0, 634, 44)),
      UniThemeButton1(placed(UniContainerPanel1.add<web::Button>("Сохранить"), "UniThemeButton1", 8,
                             6, 130, 32)),
      UniLabel1(caption(*this, "UniLabel1", "№ ЗАКАЗ ", kLabelLeft, 56, kRequired)),
      undbdtORDERNUM(bound<web::DBEdit>(*this, dsedtOrders, "ORDERNUM", "undbdtORDERNUM",
                                        kFieldLeft, 56, 200)),
      UniLabel5(caption(*this, "UniLabel5", "ОТ", 340, 56)),
      undbdtmpckrORDERDT(bound<web::DBDateEdit>(*this, dsedtOrders, "ORDERDT", "undbdtmpckrORDERDT",
                                                370, 56, 150)),
      UniLabel2(caption(*this, "UniLabel2", "КЛИЕНТ ", kLabelLeft, 96, kRequired)),
      cbbIDCLIENT(bound<web::DBLookupComboBox>(*this, dsedtOrders, "IDCLIENT", "cbbIDCLIENT",
                                               kFieldLeft, 96, 440)),
      UniSFButton1(placed(add<web::Button>(), "UniSFButton1", 566, 96, 32)),
      UniLabel3(caption(*this, "UniLabel3", "ФАКТ ", kLabelLeft, 136)),
      undbnmbrdtDQTY(quantity(*this, dsedtOrders, "DQTY", "undbnmbrdtDQTY", kFieldLeft, 136)),
      UniLabel6(caption(*this, "UniLabel6", "ВОЗВРАТ ТАРА ", 250, 136)),
      undbnmbrdtRQTY(quantity(*this, dsedtOrders, "RQTY", "undbnmbrdtRQTY", 370, 136)),
      UniLabel7(caption(*this, "UniLabel7", "ДОСТАВЛЕНО ?", kLabelLeft, 186)),
      unfstgl(placed(add<web::Toggle>(), "unfstgl", kFieldLeft, 186, 80)),
      undbrdgrpORDERSRC(radioGroup(*this, dsedtOrders, "ORDERSRC", "undbrdgrpORDERSRC",
                                   " [ ЗАЯВКА ]", {{"По звонку", 1}, {"С сайта", 2}, {"Другое", 3}},
                                   250, 176, 372)),
      UniLabel10(caption(*this, "UniLabel10", "ПРИМЕЧАНИЕ ДЛЯ ВОДИТЕЛЯ", kLabelLeft, 234)),
      undbmREMARK(bound<web::DBMemo>(*this, dsedtOrders, "REMARK", "undbmREMARK", kLabelLeft, 262,
                                     610, 80)),
      UniPanel1(placed(add<web::Panel>("absolute"), "UniPanel1", 0, 354, 634, 200)),
      undbrdgrpTYPE_PAYMENT(radioGroup(
          UniPanel1, dsedtOrders, "TYPE_PAYMENT", "undbrdgrpTYPE_PAYMENT", " [ ТИП ОПЛАТЫ ] ",
          {{"Наличной", 1}, {"Терминал", 2}, {"Перечесление", 3}, {"Бонус", 4}}, kLabelLeft, 8,
          610)),
      UniLabel4(caption(UniPanel1, "UniLabel4", "ЦЕНА", kLabelLeft, 72)),
      undbfrmtdnmbrdtPRICE(bound<web::DBFormattedNumberEdit>(
          UniPanel1, dsedtOrders, "PRICE", "undbfrmtdnmbrdtPRICE", kFieldLeft, 72, 150)),
      UniLabel8(caption(UniPanel1, "UniLabel8", "ОПЛАЧЕНО ЗА ШТ", 300, 72)),
      undbnmbrdtPQTY(
          bound<web::DBNumberEdit>(UniPanel1, dsedtOrders, "PQTY", "undbnmbrdtPQTY", 430, 72, 120)),
      UniLabel9(caption(UniPanel1, "UniLabel9", "СУММА", kLabelLeft, 112)),
      UniDBFormattedNumberEdit2(bound<web::DBFormattedNumberEdit>(
          UniPanel1, dsedtOrders, "CALCSUMMA", "UniDBFormattedNumberEdit2", kFieldLeft, 112, 150)) {
    setName("frmedtorder");
    setUnsavedPrompt("Восстановить несохранённые данные заказа?");
    setClientSize(634, 554);
    setBackground("#F6F6F6");
    setFont(kFont, 13);
    setKeyNavigation(true);
    setClosable(true);

    UniThemeButton1.setIcon("fa fa-check");
    UniThemeButton1.setTheme("success");
    UniThemeButton1.setColor("#FFFFFF");
    undbdtORDERNUM.setSelectOnFocus(true);
    undbdtmpckrORDERDT.setFormat("dd.MM.yyyy");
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
    qryedtOrders.setKeyGenerator("ID", "GEN_TB_ORDERS_ID", db::GeneratorMode::OnPost);
    qryedtOrders.setInsertSql(kInsertSql);
    qryedtOrders.setUpdateSql(kUpdateSql);
    qryedtOrders.setDeleteSql(kDeleteSql);
    qryedtOrders.setSql("select * from tb_orders");
    qryedtOrders.addCalculatedField("CALCSUMMA", db::FieldType::Double);
    qryedtOrders.onNewRecord = [this](db::Query& query) { qryedtOrdersNewRecord(query); };
    qryedtOrders.onCalcFields = [this](db::Query& query) { qryedtOrdersCalcFields(query); };
    qryRefClients.setSql("select * from tb_clients");
    qryRefClients.setKeyFields("ID");
    qryGetOrdrNum.setSql(kOrderNumberSql);

    UniThemeButton1.onClick = [this] { UniThemeButton1Click(); };
    setDefaultButton(UniThemeButton1);
    UniSFButton1.onClick = [this] { UniSFButton1Click(); };
    onShow = [this] { this->session().focus(undbdtORDERNUM); };
    onReady = [this] { UniFormReady(); };
    UniFormCreate();
}

Tfrmedtorder::~Tfrmedtorder() {
    UniFormDestroy();
}

void Tfrmedtorder::setIconIndex(int index) {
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
    unfstgl.setChecked(qryedtOrders.active() && qryedtOrders.field("ORDERSTATE").asInteger() != 0);
}

}  // namespace orders
