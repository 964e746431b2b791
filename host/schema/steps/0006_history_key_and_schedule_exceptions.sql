/*
 * The change history keeps one index, and a schedule's pauses and skipped dates are recorded.
 *
 * Every history row written is a page of each of its indexes written at commit, and a save
 * commits on its own; so TB_HISTORY keeps one key that serves every read: (TABLE_NM, ROW_ID,
 * ID). A row's history is a range of it in the order the rows were written, and the deleted
 * orders are read from the range of TB_ORDERS. ID stays unique on its own (the generator).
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
