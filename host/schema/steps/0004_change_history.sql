/*
 * Change history of orders and clients, written by the database itself, so that a change made
 * around the program (isql, a script) is recorded as well as one made in an editor.
 *
 * One TB_HISTORY row per changed field of an update ('U') and per field that held a value in
 * a deleted row ('D', the deleted values are kept in OLD_VALUE); a new row gets one row without
 * a field ('I'): its values are in the row itself and in the old values of later changes. The
 * audit columns (CRUSRID, EDUSRID, CRTIME, EDTIME) are not recorded: every save changes them,
 * and the history row says who and when anyway. A save that changes nothing writes nothing.
 *
 * Values are stored as the engine casts them to text: dates 'YYYY-MM-DD', numbers as digits;
 * the program turns them into what the editors show.
 *
 * Who: the attachment's USER_SESSION context, which the program sets while an attachment
 * serves a signed-in user (DROPLINE_USER_ID, DROPLINE_USER_NAME) and clears when the
 * attachment goes back to the pool. Without it the change is recorded as 'система'.
 * TB_HISTORY's own trigger stamps number, time and user, so no insert can name another.
 *
 * History rows cannot be changed or deleted: a trigger refuses it with E_TB_HISTORY_READ_ONLY.
 * (The program attaches as the database's owner, so grants would not hold it back.)
 */

create generator GEN_TB_HISTORY_ID;

create exception E_TB_HISTORY_READ_ONLY 'История изменений не изменяется и не удаляется';

create table TB_HISTORY (
    ID          bigint not null,
    TABLE_NM    varchar(31) not null,   /* TB_ORDERS or TB_CLIENTS */
    ROW_ID      integer not null,       /* the row's ID */
    FIELD_NM    varchar(31),            /* the changed column; NULL for a new row */
    OLD_VALUE   varchar(300),
    NEW_VALUE   varchar(300),
    OPERATION   char(1) not null,       /* I insert, U update, D delete */
    CHANGED_AT  timestamp not null,
    USER_ID     integer,                /* TB_USERS.ID; NULL when changed outside the program */
    USER_NM     varchar(100) not null,  /* the user's name at the time, or 'система' */
    constraint PK_TB_HISTORY primary key (ID)
);
/* A row's history, and the deleted orders. */
create index IX_TB_HISTORY_ROW on TB_HISTORY (TABLE_NM, ROW_ID);
create index IX_TB_HISTORY_OPERATION on TB_HISTORY (TABLE_NM, OPERATION);

set term ^;

create trigger TB_HISTORY_STAMP for TB_HISTORY active before insert position 0 as
begin
    new.ID = next value for GEN_TB_HISTORY_ID;
    new.CHANGED_AT = current_timestamp;
    new.USER_ID = rdb$get_context('USER_SESSION', 'DROPLINE_USER_ID');
    new.USER_NM = coalesce(rdb$get_context('USER_SESSION', 'DROPLINE_USER_NAME'), 'система');
end^

create trigger TB_HISTORY_READ_ONLY for TB_HISTORY active before update or delete position 0 as
begin
    exception E_TB_HISTORY_READ_ONLY;
end^

create trigger TB_ORDERS_HISTORY for TB_ORDERS active after insert or update or delete position 100 as
    declare variable TABLE_NM varchar(31);
    declare variable ROW_ID integer;
    declare variable OPERATION char(1);
begin
    TABLE_NM = 'TB_ORDERS';
    if (inserting) then
    begin
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION) values (:TABLE_NM, new.ID, 'I');
        exit;
    end
    ROW_ID = coalesce(new.ID, old.ID);
    OPERATION = iif(updating, 'U', 'D');
    if (old.ORDERNUM is distinct from new.ORDERNUM) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'ORDERNUM', old.ORDERNUM, new.ORDERNUM);
    if (old.ORDERDT is distinct from new.ORDERDT) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'ORDERDT', old.ORDERDT, new.ORDERDT);
    if (old.IDCLIENT is distinct from new.IDCLIENT) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'IDCLIENT', old.IDCLIENT, new.IDCLIENT);
    if (old.PINCD is distinct from new.PINCD) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'PINCD', old.PINCD, new.PINCD);
    if (old.DQTY is distinct from new.DQTY) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'DQTY', old.DQTY, new.DQTY);
    if (old.RQTY is distinct from new.RQTY) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'RQTY', old.RQTY, new.RQTY);
    if (old.STSCD is distinct from new.STSCD) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'STSCD', old.STSCD, new.STSCD);
    if (old.REMARK is distinct from new.REMARK) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'REMARK', old.REMARK, new.REMARK);
    if (old.IDLIMIT is distinct from new.IDLIMIT) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'IDLIMIT', old.IDLIMIT, new.IDLIMIT);
    if (old.ORDERSRC is distinct from new.ORDERSRC) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'ORDERSRC', old.ORDERSRC, new.ORDERSRC);
    if (old.ORDERSTATE is distinct from new.ORDERSTATE) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'ORDERSTATE', old.ORDERSTATE, new.ORDERSTATE);
    if (old.PQTY is distinct from new.PQTY) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'PQTY', old.PQTY, new.PQTY);
    if (old.PRICE is distinct from new.PRICE) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'PRICE', old.PRICE, new.PRICE);
    if (old.ID_GOODS is distinct from new.ID_GOODS) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'ID_GOODS', old.ID_GOODS, new.ID_GOODS);
    if (old.ID_DRIVER is distinct from new.ID_DRIVER) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'ID_DRIVER', old.ID_DRIVER, new.ID_DRIVER);
    if (old.ID_REGION is distinct from new.ID_REGION) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'ID_REGION', old.ID_REGION, new.ID_REGION);
    if (old.TYPE_PAYMENT is distinct from new.TYPE_PAYMENT) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'TYPE_PAYMENT', old.TYPE_PAYMENT, new.TYPE_PAYMENT);
end^

create trigger TB_CLIENTS_HISTORY for TB_CLIENTS active after insert or update or delete position 100 as
    declare variable TABLE_NM varchar(31);
    declare variable ROW_ID integer;
    declare variable OPERATION char(1);
begin
    TABLE_NM = 'TB_CLIENTS';
    if (inserting) then
    begin
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION) values (:TABLE_NM, new.ID, 'I');
        exit;
    end
    ROW_ID = coalesce(new.ID, old.ID);
    OPERATION = iif(updating, 'U', 'D');
    if (old.NM is distinct from new.NM) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'NM', old.NM, new.NM);
    if (old.TPCD is distinct from new.TPCD) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'TPCD', old.TPCD, new.TPCD);
    if (old.RGDT is distinct from new.RGDT) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'RGDT', old.RGDT, new.RGDT);
    if (old.PINCD is distinct from new.PINCD) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'PINCD', old.PINCD, new.PINCD);
    if (old.PHONE is distinct from new.PHONE) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'PHONE', old.PHONE, new.PHONE);
    if (old.IDGOOD is distinct from new.IDGOOD) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'IDGOOD', old.IDGOOD, new.IDGOOD);
    if (old.IDDRIVER is distinct from new.IDDRIVER) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'IDDRIVER', old.IDDRIVER, new.IDDRIVER);
    if (old.IDREGION is distinct from new.IDREGION) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'IDREGION', old.IDREGION, new.IDREGION);
    if (old.TPDL is distinct from new.TPDL) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'TPDL', old.TPDL, new.TPDL);
    if (old.ADDR is distinct from new.ADDR) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'ADDR', old.ADDR, new.ADDR);
    if (old.QTY is distinct from new.QTY) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'QTY', old.QTY, new.QTY);
    if (old.DQTY is distinct from new.DQTY) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'DQTY', old.DQTY, new.DQTY);
    if (old.RQTY is distinct from new.RQTY) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'RQTY', old.RQTY, new.RQTY);
    if (old.STSCD is distinct from new.STSCD) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'STSCD', old.STSCD, new.STSCD);
end^

set term ;^
