/*
 * The change history writes fewer pages per save, and a schedule's pauses and skipped dates
 * are recorded.
 *
 * A save commits on its own, and each page it changed is written then: the history row's data
 * page, a page of each of TB_HISTORY's indexes, and the generator's page. So TB_HISTORY keeps
 * one key that serves every read, (TABLE_NM, ROW_ID, ID): a row's history is a range of it, and
 * the deleted orders are read from the range of TB_ORDERS. And ID is no longer drawn from a
 * generator: it is the writing transaction's number times 2^28 plus the row's place among the
 * history rows of that transaction (counted in the transaction's context). A row cannot be
 * changed by two transactions at once, and a snapshot transaction cannot change a row that a
 * later transaction has committed, so a row's history still reads in the order it was written;
 * every ID is larger than those the generator gave before. GEN_TB_HISTORY_ID is left unused.
 *
 * A pause or a skipped date is part of its schedule, as the client editor shows them: their
 * rows are recorded under the schedule's ID (ROW_ID is TB_SCHEDULES.ID for TB_SCHEDULE_PAUSES
 * and TB_SCHEDULE_SKIPS), so the client's history finds them with the schedule's own rows,
 * deleted ones included. A new pause or skip is few fields, and the date is what the operator
 * wants to see: an insert records each field that holds a value ('I', NEW_VALUE), as a delete
 * records each one it held ('D', OLD_VALUE).
 */

drop index IX_TB_HISTORY_ROW;
drop index IX_TB_HISTORY_OPERATION;
alter table TB_HISTORY drop constraint PK_TB_HISTORY;
alter table TB_HISTORY add constraint PK_TB_HISTORY primary key (TABLE_NM, ROW_ID, ID);

set term ^;

create or alter trigger TB_HISTORY_STAMP for TB_HISTORY active before insert position 0 as
    declare variable N integer;
begin
    N = cast(coalesce(rdb$get_context('USER_TRANSACTION', 'DROPLINE_HISTORY_ROWS'), '0')
             as integer) + 1;
    rdb$set_context('USER_TRANSACTION', 'DROPLINE_HISTORY_ROWS', N);
    new.ID = current_transaction * 268435456 + mod(N, 268435456);
    new.CHANGED_AT = current_timestamp;
    new.USER_ID = rdb$get_context('USER_SESSION', 'DROPLINE_USER_ID');
    new.USER_NM = coalesce(rdb$get_context('USER_SESSION', 'DROPLINE_USER_NAME'), 'система');
end^

create trigger TB_SCHEDULE_PAUSES_HISTORY for TB_SCHEDULE_PAUSES
active after insert or update or delete position 100 as
    declare variable ROW_ID integer;
    declare variable OPERATION char(1);
begin
    ROW_ID = coalesce(new.ID_SCHEDULE, old.ID_SCHEDULE);
    OPERATION = iif(inserting, 'I', iif(updating, 'U', 'D'));
    if (old.FROM_DT is distinct from new.FROM_DT) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values ('TB_SCHEDULE_PAUSES', :ROW_ID, :OPERATION, 'FROM_DT', old.FROM_DT, new.FROM_DT);
    if (old.UNTIL_DT is distinct from new.UNTIL_DT) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values ('TB_SCHEDULE_PAUSES', :ROW_ID, :OPERATION, 'UNTIL_DT', old.UNTIL_DT, new.UNTIL_DT);
    if (old.REASON is distinct from new.REASON) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values ('TB_SCHEDULE_PAUSES', :ROW_ID, :OPERATION, 'REASON', old.REASON, new.REASON);
end^

create trigger TB_SCHEDULE_SKIPS_HISTORY for TB_SCHEDULE_SKIPS
active after insert or update or delete position 100 as
    declare variable ROW_ID integer;
    declare variable OPERATION char(1);
begin
    ROW_ID = coalesce(new.ID_SCHEDULE, old.ID_SCHEDULE);
    OPERATION = iif(inserting, 'I', iif(updating, 'U', 'D'));
    if (old.SKIP_DT is distinct from new.SKIP_DT) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values ('TB_SCHEDULE_SKIPS', :ROW_ID, :OPERATION, 'SKIP_DT', old.SKIP_DT, new.SKIP_DT);
    if (old.REASON is distinct from new.REASON) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values ('TB_SCHEDULE_SKIPS', :ROW_ID, :OPERATION, 'REASON', old.REASON, new.REASON);
end^

set term ;^
