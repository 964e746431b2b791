/*
 * The driver's day on a phone: a user may be a driver's account, the phone's actions are
 * logged once each, and the phone's sign-ins are kept by the database so that any server
 * instance can answer the phone.
 */

/* The driver whose day this user works on the phone; NULL for office users. */
alter table TB_USERS add DRIVER_ID integer;
alter table TB_USERS add constraint FK_TB_USERS_DRIVER foreign key (DRIVER_ID)
    references TB_DRIVER (ID);

/* 1: drivers may act on orders of days other than today (the office's choice). */
alter table TBL_SETTING add DRIVER_OTHER_DAYS smallint;

/* One row per action taken on a phone. ACTION_ID is made by the phone, so an action sent
   twice (a retry, a second phone) is stored, and applied to its order, once. DEVICE_TIME is
   what the phone's clock said; SERVER_TIME is when the action reached the database.
   ACTION: 1 delivered, 2 not delivered. REASON for not delivered: 1 "не застал",
   2 "отказ", 3 "перенос на дату" (with MOVE_TO). PLAN_* hold the order's quantities as the
   office planned them, before the action wrote the actual ones. */
create generator GEN_TB_DELIVERY_LOG_ID;
create table TB_DELIVERY_LOG (
    ID            integer not null,
    ACTION_ID     varchar(40) not null,
    DEVICE_TIME   timestamp,
    SERVER_TIME   timestamp not null,
    ID_DRIVER     integer not null,
    ID_USER       integer not null,
    ID_ORDER      integer not null,
    ACTION        smallint not null,
    PLAN_DQTY     integer,
    PLAN_RQTY     integer,
    PLAN_PQTY     integer,
    DQTY          integer,
    RQTY          integer,
    PQTY          integer,
    PRICE         double precision,
    TYPE_PAYMENT  integer,
    REASON        smallint,
    MOVE_TO       date,
    OVERRODE      smallint,   /* 1: applied over an office change the driver was shown */
    constraint PK_TB_DELIVERY_LOG primary key (ID),
    constraint UQ_TB_DELIVERY_LOG_ACTION unique (ACTION_ID)
);
/* No foreign key to the order: the log outlives an order the office deletes. */
create index IX_TB_DELIVERY_LOG_ORDER on TB_DELIVERY_LOG (ID_ORDER);

/* Signed-in phones: the SHA-256 of each phone's token (never the token), its user and
   when it was last seen; a phone silent for longer than the page time-out signs in again. */
create table TB_DRIVER_SESSIONS (
    TOKEN_HASH  char(64) not null,
    ID_USER     integer not null,
    CRTIME      timestamp not null,
    LAST_SEEN   timestamp not null,
    constraint PK_TB_DRIVER_SESSIONS primary key (TOKEN_HASH),
    constraint FK_TB_DRIVER_SESSIONS_USER foreign key (ID_USER) references TB_USERS (ID)
        on delete cascade
);
