/*
 * Standing deliveries: a delivery schedule per client, its pauses and skipped dates, and a
 * record of every order the day's plan made, so that making the orders again, from two
 * sessions at once or after an order was deleted, makes nothing twice.
 *
 * A schedule's rule (RULE_KIND):
 *   0 "по звонку": no planned dates;
 *   1 weekly on the weekdays of WEEKDAYS;
 *   2 every EVERY_N weeks on the weekdays of WEEKDAYS, counted from the week of ANCHOR_DT;
 *   3 every EVERY_N days from ANCHOR_DT;
 *   4 monthly on day MONTH_DAY (a shorter month takes its last day);
 *   5 monthly on the MONTH_WEEK-th (1..4, 5 = the last) weekday of WEEKDAYS.
 * WEEKDAYS is a bit set: 1 Monday, 2 Tuesday, 4 Wednesday ... 64 Sunday.
 * BOTTLES, ID_GOODS and TYPE_PAYMENT are what a planned delivery brings (the editor fills
 * them from the client's own); NULL makes one bottle of the client's good, paid in cash.
 * Orders are planned from VALID_FROM to VALID_UNTIL (either may be open).
 *
 * The source of an order (TB_ORDERS.ORDERSRC) gets a fourth value: 4 "по графику", an order
 * the day's plan made.
 */

create generator GEN_TB_SCHEDULES_ID;
create generator GEN_TB_SCHEDULE_PAUSES_ID;
create generator GEN_TB_SCHEDULE_SKIPS_ID;

/* One schedule per client. */
create table TB_SCHEDULES (
    ID            integer not null,
    ID_CLIENT     integer not null,
    RULE_KIND     smallint not null,
    WEEKDAYS      smallint,
    EVERY_N       smallint,
    ANCHOR_DT     date,
    MONTH_DAY     smallint,
    MONTH_WEEK    smallint,
    BOTTLES       integer,
    ID_GOODS      integer,
    TYPE_PAYMENT  integer,
    VALID_FROM    date,
    VALID_UNTIL   date,
    CRUSRID       integer,
    EDUSRID       integer,
    CRTIME        timestamp,
    EDTIME        timestamp,
    constraint PK_TB_SCHEDULES primary key (ID),
    constraint UQ_TB_SCHEDULES_CLIENT unique (ID_CLIENT),
    constraint FK_TB_SCHEDULES_CLIENT foreign key (ID_CLIENT) references TB_CLIENTS (ID)
        on update cascade on delete cascade,
    constraint FK_TB_SCHEDULES_GOOD foreign key (ID_GOODS) references TB_GOODS (ID)
        on update cascade,
    constraint CK_TB_SCHEDULES_RULE check (RULE_KIND between 0 and 5)
);

/* A pause: no deliveries from FROM_DT to UNTIL_DT (NULL: until further notice). */
create table TB_SCHEDULE_PAUSES (
    ID           integer not null,
    ID_SCHEDULE  integer not null,
    FROM_DT      date not null,
    UNTIL_DT     date,
    REASON       varchar(200),
    constraint PK_TB_SCHEDULE_PAUSES primary key (ID),
    constraint FK_TB_SCHEDULE_PAUSES_SCHEDULE foreign key (ID_SCHEDULE)
        references TB_SCHEDULES (ID) on delete cascade
);

/* A planned date left out; the dates after it keep their rhythm. */
create table TB_SCHEDULE_SKIPS (
    ID           integer not null,
    ID_SCHEDULE  integer not null,
    SKIP_DT      date not null,
    REASON       varchar(200),
    constraint PK_TB_SCHEDULE_SKIPS primary key (ID),
    constraint UQ_TB_SCHEDULE_SKIPS_DATE unique (ID_SCHEDULE, SKIP_DT),
    constraint FK_TB_SCHEDULE_SKIPS_SCHEDULE foreign key (ID_SCHEDULE)
        references TB_SCHEDULES (ID) on delete cascade
);

/* Every order the plan made: its key is what makes making the orders idempotent. The row
   stays when its order is deleted or moved to another date, so such an order is not made
   again unless the operator asks for that client once more. No foreign key to the order:
   the row is written before its order, whose key the plan takes from GEN_TB_ORDERS_ID. */
create table TB_SCHEDULE_ORDERS (
    ID_CLIENT    integer not null,
    PLAN_DT      date not null,
    ID_SCHEDULE  integer not null,
    ID_ORDER     integer,
    CRUSRID      integer,
    CRTIME       timestamp not null,
    constraint PK_TB_SCHEDULE_ORDERS primary key (ID_CLIENT, PLAN_DT, ID_SCHEDULE),
    constraint FK_TB_SCHEDULE_ORDERS_SCHEDULE foreign key (ID_SCHEDULE)
        references TB_SCHEDULES (ID) on delete cascade
);
/* The plan of a day reads what was made for it. */
create index IX_TB_SCHEDULE_ORDERS_DATE on TB_SCHEDULE_ORDERS (PLAN_DT);

/* The module of the day's plan; the administrators' role may open it, like every module. */
insert into TBL_MODULES (ID, MENU_NAME, FRAME_NAME, IMAGE_INDEX)
values (10, 'План доставок', 'Tframe_plan', 33);
insert into TBL_ROLE_MODULES (ROLE_ID, ACCESS_RIGHT, FRAME_ID, USER_ID, REC_DATETIME)
select r.ID, true, 10, 1, current_timestamp from TBL_ROLE r where r.ID = 1;

/* A schedule's rule is the client's data: its changes are recorded like the client's. */
set term ^;

create trigger TB_SCHEDULES_HISTORY for TB_SCHEDULES active after insert or update or delete position 100 as
    declare variable TABLE_NM varchar(31);
    declare variable ROW_ID integer;
    declare variable OPERATION char(1);
begin
    TABLE_NM = 'TB_SCHEDULES';
    if (inserting) then
    begin
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION) values (:TABLE_NM, new.ID, 'I');
        exit;
    end
    ROW_ID = coalesce(new.ID, old.ID);
    OPERATION = iif(updating, 'U', 'D');
    if (old.RULE_KIND is distinct from new.RULE_KIND) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'RULE_KIND', old.RULE_KIND, new.RULE_KIND);
    if (old.WEEKDAYS is distinct from new.WEEKDAYS) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'WEEKDAYS', old.WEEKDAYS, new.WEEKDAYS);
    if (old.EVERY_N is distinct from new.EVERY_N) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'EVERY_N', old.EVERY_N, new.EVERY_N);
    if (old.ANCHOR_DT is distinct from new.ANCHOR_DT) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'ANCHOR_DT', old.ANCHOR_DT, new.ANCHOR_DT);
    if (old.MONTH_DAY is distinct from new.MONTH_DAY) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'MONTH_DAY', old.MONTH_DAY, new.MONTH_DAY);
    if (old.MONTH_WEEK is distinct from new.MONTH_WEEK) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'MONTH_WEEK', old.MONTH_WEEK, new.MONTH_WEEK);
    if (old.BOTTLES is distinct from new.BOTTLES) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'BOTTLES', old.BOTTLES, new.BOTTLES);
    if (old.ID_GOODS is distinct from new.ID_GOODS) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'ID_GOODS', old.ID_GOODS, new.ID_GOODS);
    if (old.TYPE_PAYMENT is distinct from new.TYPE_PAYMENT) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'TYPE_PAYMENT', old.TYPE_PAYMENT, new.TYPE_PAYMENT);
    if (old.VALID_FROM is distinct from new.VALID_FROM) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'VALID_FROM', old.VALID_FROM, new.VALID_FROM);
    if (old.VALID_UNTIL is distinct from new.VALID_UNTIL) then
        insert into TB_HISTORY (TABLE_NM, ROW_ID, OPERATION, FIELD_NM, OLD_VALUE, NEW_VALUE)
        values (:TABLE_NM, :ROW_ID, :OPERATION, 'VALID_UNTIL', old.VALID_UNTIL, new.VALID_UNTIL);
end^

set term ;^
