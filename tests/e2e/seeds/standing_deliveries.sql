-- Standing deliveries: three clients of two drivers delivered every day from today; the
-- third is paused for a week ("Отпуск").
insert into TB_GOODS (ID, NM, SHNM, PRICE, QTY, CRUSRID, CRTIME, STSCD) values (1, 'Вода питьевая 19 л', 'Вода 19л', 150, 0, 1, current_timestamp, 1);
insert into TB_DRIVER (ID, NM, PHONE, CARNUM, CRUSRID, CRTIME, STSCD) values (1, 'Яковлев Олег', '+7 900 000-00-01', 'А001АА', 1, current_timestamp, 1);
insert into TB_DRIVER (ID, NM, PHONE, CARNUM, CRUSRID, CRTIME, STSCD) values (2, 'Борисов Иван', '+7 900 000-00-02', 'В002ВВ', 1, current_timestamp, 1);
insert into TB_REGION (ID, NM, CRUSRID, EDTIME, STSCD) values (1, 'Центр', 1, current_timestamp, 1);
insert into TB_REGION (ID, NM, CRUSRID, EDTIME, STSCD) values (2, 'Заречье', 1, current_timestamp, 1);
insert into TB_DRIVERSTR (IDREGION, IDDRIVER) values (1, 1);
insert into TB_DRIVERSTR (IDREGION, IDDRIVER) values (2, 2);
insert into TB_CLIENTS (ID, NM, TPCD, RGDT, PINCD, PHONE, IDGOOD, IDDRIVER, IDREGION, TPDL, ADDR, QTY, CRUSRID, CRTIME, STSCD) values (1, 'ООО Ромашка', 2, current_date, 'Д-001', '+7 911 111-11-11', 1, 1, 1, 1, 'ул. Ленина, 1', 40, 1, current_timestamp, 1);
insert into TB_CLIENTS (ID, NM, TPCD, RGDT, PINCD, PHONE, IDGOOD, IDDRIVER, IDREGION, TPDL, ADDR, QTY, CRUSRID, CRTIME, STSCD) values (2, 'Петрова Анна', 1, current_date, 'Д-002', '+7 911 222-22-22', 1, 2, 2, 1, 'ул. Речная, 5', 10, 1, current_timestamp, 1);
insert into TB_CLIENTS (ID, NM, TPCD, RGDT, PINCD, PHONE, IDGOOD, IDDRIVER, IDREGION, TPDL, ADDR, QTY, CRUSRID, CRTIME, STSCD) values (3, 'Кафе Утро', 2, current_date, 'Д-003', '+7 911 333-33-33', 1, 1, 1, 1, 'ул. Ленина, 7', 20, 1, current_timestamp, 1);
insert into TB_SCHEDULES (ID, ID_CLIENT, RULE_KIND, EVERY_N, ANCHOR_DT, BOTTLES, TYPE_PAYMENT) values (1, 1, 3, 1, current_date, 3, 1);
insert into TB_SCHEDULES (ID, ID_CLIENT, RULE_KIND, EVERY_N, ANCHOR_DT, BOTTLES, TYPE_PAYMENT) values (2, 2, 3, 1, current_date, 2, 1);
insert into TB_SCHEDULES (ID, ID_CLIENT, RULE_KIND, EVERY_N, ANCHOR_DT, BOTTLES, TYPE_PAYMENT) values (3, 3, 3, 1, current_date, 4, 1);
insert into TB_SCHEDULE_PAUSES (ID, ID_SCHEDULE, FROM_DT, UNTIL_DT, REASON) values (1, 3, current_date, current_date + 7, 'Отпуск');
set generator GEN_TB_GOODS_ID to 1;
set generator GEN_TB_DRIVER_ID to 2;
set generator GEN_TB_CLIENTS_ID to 3;
set generator GEN_TB_SCHEDULES_ID to 3;
set generator GEN_TB_SCHEDULE_PAUSES_ID to 1;
commit;
