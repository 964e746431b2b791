/*
 * Builds the client editor: the SQL for one TB_CLIENTS row, the reference lists, and the controls
 * laid out on the fields' page. Each bound control reads and writes a column of qryedtClients
 * through dsedtClients, while the list boxes take their choices from separate queries through
 * their own data sources. The constructor wires all of this and then opens the lists; the
 * destructor closes them again.
 */
#include "clients/u_edtclient.h"

#include "host/main_module.h"
#include "web/session.h"

namespace clients {
namespace {

// Three columns in pixels: the fields end at 200 + 340 = 540, and the side panel starts at 556.
constexpr int kLabelLeft = 12;
constexpr int kFieldLeft = 200;
constexpr int kFieldWidth = 340;
constexpr int kRowHeight = 28;
constexpr int kRowStep = 38;
constexpr int kFirstRow = 12;  // on the fields' page, below the tab bar
constexpr int kPanelLeft = 556;
constexpr int kPanelWidth = 236;
// 556 + 236 + 8 = 800, and the dialog is 800 + 330 + 8 = 1138 wide; widening the side panel
// therefore moves the schedule and the dialog's right edge with it.
constexpr int kScheduleLeft = kPanelLeft + kPanelWidth + 8;
constexpr int kWidth = kScheduleLeft + 330 + 8;

// RETURNING sends the row back as it was stored, so a value changed by the database on insert
// arrives with the same statement. A new column has to be added to all three lists here and to the
// update below.
constexpr const char* kInsertSql =
    "INSERT INTO TB_CLIENTS\n"
    "  (ID, NM, TPCD, RGDT, PINCD, PHONE, IDGOOD, IDDRIVER, IDREGION, TPDL, ADDR, QTY, DQTY, "
    "RQTY, CRUSRID, EDUSRID, CRTIME, EDTIME, STSCD)\n"
    "VALUES\n"
    "  (:ID, :NM, :TPCD, :RGDT, :PINCD, :PHONE, :IDGOOD, :IDDRIVER, :IDREGION, :TPDL, :ADDR, "
    ":QTY, :DQTY, :RQTY, :CRUSRID, :EDUSRID, :CRTIME, :EDTIME, :STSCD)\n"
    "RETURNING \n"
    "  ID, NM, TPCD, RGDT, PINCD, PHONE, IDGOOD, IDDRIVER, IDREGION, TPDL, ADDR, QTY, DQTY, "
    "RQTY, CRUSRID, EDUSRID, CRTIME, EDTIME, STSCD";

// SET also writes ID, so the row is found by the separate parameter Old_ID, the key it had before
// the edit.
constexpr const char* kUpdateSql =
    "UPDATE TB_CLIENTS\n"
    "SET\n"
    "  ID = :ID, NM = :NM, TPCD = :TPCD, RGDT = :RGDT, PINCD = :PINCD, PHONE = :PHONE, IDGOOD = "
    ":IDGOOD, IDDRIVER = :IDDRIVER, IDREGION = :IDREGION, TPDL = :TPDL, ADDR = :ADDR, QTY = "
    ":QTY, DQTY = :DQTY, RQTY = :RQTY, CRUSRID = :CRUSRID, EDUSRID = :EDUSRID, CRTIME = "
    ":CRTIME, EDTIME = :EDTIME, STSCD = :STSCD\n"
    "WHERE\n"
    "  ID = :Old_ID";

// One row per pair of region and driver: region 5 served by drivers 2 and 9 appears twice, under
// the same region name. The inner joins leave out a region that has no driver entry, so it can't
// be picked in the editor.
constexpr const char* kRegionsSql =
    "select a.idregion,a.iddriver,b.nm regnm,c.nm drvnm from tb_driverstr a\n"
    "join tb_region b on a.idregion = b.id\n"
    "join tb_driver c on a.iddriver = c.id\n"
    "order by a.idregion";

constexpr int rowTop(int row) {
    return kFirstRow + row * kRowStep;
}

// The fields' page holds the fields and, beside them, the schedule panel.
constexpr int kFieldsHeight = 556;

// The caption of the field in `row`; a required field's caption ends in a red bold asterisk.
void caption(web::Component& parent, const std::string& text, int row, bool required = false) {
    // The added space keeps the asterisk apart from the text.
    auto& label = parent.add<web::Label>(required ? text + " " : text);
    label.setPosition(kLabelLeft, rowTop(row) + 6);
    label.setRequiredMark(required);
}

// Captions a row and puts the bound control beside it. The height doesn't push later rows down, so
// a tall control must have the next row left free: the address in row 8 runs from 316 to 382, row
// 9 would start at 354, and the driver therefore takes row 10 at 392.
template <typename Control>
Control& field(web::Component& parent, dataview::QueryDataSource& source, const char* column,
               const char* name, const std::string& label, int row, bool required = false,
               int height = kRowHeight) {
    caption(parent, label, row, required);
    auto& control = parent.add<Control>(source, column);
    control.setName(name);
    control.setPosition(kFieldLeft, rowTop(row));
    control.setWidth(kFieldWidth);
    control.setHeight(height);
    return control;
}

// `source` and `column` say where the picked key is stored; `list`, `key` and `shown` say where
// the choices come from and which column the user sees.
web::DBLookupComboBox& listBox(web::Component& parent, dataview::QueryDataSource& source,
                               const char* column, const char* name, const std::string& label,
                               int row, dataview::QueryDataSource& list, const char* key,
                               const char* shown, bool required = false) {
    auto& box = field<web::DBLookupComboBox>(parent, source, column, name, label, row, required);
    box.setListSource(list, key, shown);
    return box;
}

// A read-only value of the side panel, below its caption.
web::TextEdit& panelValue(web::Panel& panel, const char* name, const char* label, int index) {
    // Each value takes 56 pixels for its caption and box: index 4 starts at 232, with its box at
    // 252.
    const int top = 8 + index * 56;
    auto& caption = panel.add<web::Label>(label);
    caption.setPosition(8, top);
    auto& value = panel.add<web::TextEdit>();
    value.setName(name);
    value.setPosition(8, top + 20);
    value.setWidth(kPanelWidth - 24);
    value.setHeight(kRowHeight);
    value.setReadOnly(true);
    return value;
}

}  // namespace

// Members are initialised in the order the header declares them, and this list depends on it:
// module before the queries, queries before their data sources, pages before the controls placed
// on its tab, UniPanel2 before its values. Moving a declaration can make an initialiser use a
// member that doesn't exist yet.
Tfrmedtclient::Tfrmedtclient(web::Session& session)
    : dataview::EditorDialog(session, kWidth, kFieldsHeight + history::HistoryPages::kTabBarHeight),
      module(host::TUniMainModule::of(*this)),
      qryedtClients(module.con(), module.trRead),
      qryRefRegion(module.con(), module.trRead),
      qryRefTypeClient(module.con(), module.trRead),
      qryRefDeliver(module.con(), module.trRead),
      qryrefGoods(module.con(), module.trRead),
      dsedtClients(qryedtClients),
      dsRefRegion(qryRefRegion),
      dsRefTypeClient(qryRefTypeClient),
      dsRefDeliver(qryRefDeliver),
      dsrefGoods(qryrefGoods),
      pages(*this, module.con(), module.trRead, history::clientHistoryScope(), "Клиент",
            kTopBarHeight, kWidth, kFieldsHeight),
      undbdtnm(field<web::DBEdit>(pages.tabFields, dsedtClients, "NM", "undbdtnm",
                                  "НАИМЕНОВАНИЕ КЛИЕНТА", 0, true)),
      cbbTPCD(listBox(pages.tabFields, dsedtClients, "TPCD", "cbbTPCD", "ТИП КЛИЕНТА", 1,
                      dsRefTypeClient, "ID", "NM")),
      undbdtPINCD(field<web::DBEdit>(pages.tabFields, dsedtClients, "PINCD", "undbdtPINCD",
                                     "НОМЕР ДОГОВОРА", 2, true)),
      undbdtmpckrRGDT(field<web::DBDateEdit>(pages.tabFields, dsedtClients, "RGDT",
                                             "undbdtmpckrRGDT", "ДАТА РЕГИСТРАЦИЯ", 3)),
      undbdtSHNM(field<web::DBEdit>(pages.tabFields, dsedtClients, "PHONE", "undbdtSHNM",
                                    "КОНТАКТНЫЙ ТЕЛЕФОН", 4)),
      cbbIDGOOD(listBox(pages.tabFields, dsedtClients, "IDGOOD", "cbbIDGOOD", "ТОВАР", 5,
                        dsrefGoods, "ID", "SHNM")),
      cbbTPDL(listBox(pages.tabFields, dsedtClients, "TPDL", "cbbTPDL", "ИНТЕРВАЛ ДОСТАВКИ", 6,
                      dsRefDeliver, "ID", "NM")),
      cbbIDREGION(listBox(pages.tabFields, dsedtClients, "IDREGION", "cbbIDREGION", "РАЙОН", 7,
                          dsRefRegion, "IDREGION", "REGNM", true)),
      undbmADDR(field<web::DBMemo>(pages.tabFields, dsedtClients, "ADDR", "undbmADDR",
                                   "АДРЕС КЛИЕНТА", 8, true, 66)),
      cbbIDDRIVER(listBox(pages.tabFields, dsedtClients, "IDDRIVER", "cbbIDDRIVER", "ВОДИТЕЛЬ", 10,
                          dsRefRegion, "IDDRIVER", "DRVNM")),
      undbchckbxSTSCD(pages.tabFields.add<web::DBCheckBox>(dsedtClients, "STSCD", "Активный")),
      UniPanel2(pages.tabFields.add<web::Panel>("absolute")),
      edtDelivered(panelValue(UniPanel2, "edtDelivered", "ДОСТАВЛЕНО", 0)),
      edtLastDelivery(panelValue(UniPanel2, "edtLastDelivery", "ДАТА ПОСЛЕДНЫЙ ДОСТАВКИ", 1)),
      edtBalance(panelValue(UniPanel2, "edtBalance", "ОСТАТОК ПО ДОГОВОРУ", 2)),
      edtReturned(panelValue(UniPanel2, "edtReturned", "ВОЗВРАТ ПУСТОЙ ТАРЫ", 3)),
      edtEmptyBalance(panelValue(UniPanel2, "edtEmptyBalance", "ОСТАТОК ПУСТОЙ ТАРЫ", 4)),
      schedulePanel(pages.tabFields, module, kScheduleLeft, kFirstRow) {
    setName("frmedtclient");
    setFirstField(undbdtnm);
    // These are the same four fields that carry the required mark in the initialisers above. The
    // mark is set separately, so a change to one has to be repeated in the other.
    setRequiredFields({{&undbdtnm, "Не заполнена наименование клиента"},
                       {&undbdtPINCD, "Не заполнена номер договора"},
                       {&cbbIDREGION, "Не заполнена район"},
                       {&undbmADDR, "Не заполнена адрес клиента"}});
    // The schedule's queries belong to the same edit as the client's row, so they are registered
    // together with it.
    setEditedQueries({&qryedtClients, &schedulePanel.qryedtSchedule, &schedulePanel.qryedtPause,
                      &schedulePanel.qryedtSkip});

    // The casts give the list one element type; the edits and the memo are different classes.
    for (web::TextEdit* text :
         {static_cast<web::TextEdit*>(&undbdtnm), static_cast<web::TextEdit*>(&undbdtPINCD),
          static_cast<web::TextEdit*>(&undbdtSHNM), static_cast<web::TextEdit*>(&undbmADDR)}) {
        text->setSelectOnFocus(true);
    }
    undbdtmpckrRGDT.setFormat("dd.MM.yyyy");
    undbdtmpckrRGDT.setWidth(160);
    // The driver follows from the chosen region, so it is shown but can't be picked. Its box reads
    // the region list by IDDRIVER; a driver with several regions occurs there several times, but
    // with the same name.
    cbbIDDRIVER.setReadOnly(true);
    cbbIDDRIVER.setShowTrigger(false);
    // The check box brings its own text and so does without field(); row 11 puts it at 12 + 11 *
    // 38 = 430, below the driver.
    undbchckbxSTSCD.setName("undbchckbxSTSCD");
    undbchckbxSTSCD.setPosition(kFieldLeft, rowTop(11));
    undbchckbxSTSCD.setTabStop(false);

    UniPanel2.setName("UniPanel2");
    UniPanel2.setTitle("ДОП. ДАННЫЕ");
    UniPanel2.setCollapsible(true);
    UniPanel2.setCollapsed(true);
    UniPanel2.setPosition(kPanelLeft, kFirstRow);
    UniPanel2.setWidth(kPanelWidth);
    // The five values end at 8 + 4 * 56 + 20 + 28 = 280; a sixth needs the factor 5 raised.
    UniPanel2.setHeight(5 * 56 + 48);

    qryedtClients.setKeyFields("ID");
    qryedtClients.setUpdatingTable("TB_CLIENTS");
    // The key is drawn when the row is appended, not when it is saved, so a new client has its ID
    // while still being edited. An abandoned one leaves a gap in the numbers.
    qryedtClients.setKeyGenerator("ID", "GEN_TB_CLIENTS_ID", db::GeneratorMode::OnAppend);
    qryedtClients.setInsertSql(kInsertSql);
    qryedtClients.setUpdateSql(kUpdateSql);
    // Matches no row as long as keys are positive, but still yields all the columns, which gives a
    // new client an empty set to be appended to.
    qryedtClients.setSql("select * from tb_clients where ID=-1");
    qryedtClients.onNewRecord = [this](db::Query& query) { qryedtClientsNewRecord(query); };
    qryRefRegion.setSql(kRegionsSql);
    // Client types and delivery intervals share TB_SETTINGS and are told apart only by
    // type_settings, 2 and 3.
    qryRefTypeClient.setSql("select * from TB_SETTINGS a\nwhere type_settings=2\norder by a.id");
    qryRefDeliver.setSql("select * from TB_SETTINGS a\nwhere type_settings=3\norder by a.id");
    qryrefGoods.setSql("select * from TB_GOODS a\norder by a.id");

    cbbIDREGION.onChange = [this] { cbbIDREGIONChange(); };
    // Comes last because it opens the lists, whose SQL has just been set.
    UniFormCreate();
}

// The body runs before the members are destroyed, so the queries can still be closed here.
Tfrmedtclient::~Tfrmedtclient() {
    UniFormDestroy();
}

// Opens only the reference lists; which client qryedtClients holds is decided later, when the
// editor is prepared.
void Tfrmedtclient::UniFormCreate() {
    qryRefDeliver.open();
    qryRefTypeClient.open();
    qryRefRegion.open();
    qryrefGoods.open();
}

// Counterpart of UniFormCreate: a list added there needs its close here.
void Tfrmedtclient::UniFormDestroy() {
    qryRefRegion.close();
    qryrefGoods.close();
    qryRefDeliver.close();
    qryRefTypeClient.close();
}

}  // namespace clients
