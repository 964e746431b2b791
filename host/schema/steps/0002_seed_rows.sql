/*
 * Dropline database: the rows a new database starts with. The first user (ID 1, login
 * 'admin', role 1) is added by the initialiser, which generates its password hash; the
 * audit columns below already name it.
 */

/* The navigation menu, in menu order; FRAME_NAME is a registered frame class. */
insert into TBL_MODULES (ID, MENU_NAME, FRAME_NAME, IMAGE_INDEX) values (1, 'Главная', 'Tframe_dashboard', 24);
insert into TBL_MODULES (ID, MENU_NAME, FRAME_NAME, IMAGE_INDEX) values (2, 'Пользователи', 'Tframe_users', 18);
insert into TBL_MODULES (ID, MENU_NAME, FRAME_NAME, IMAGE_INDEX) values (3, 'Тип пользователя', 'Tframe_rolelist', 23);
insert into TBL_MODULES (ID, MENU_NAME, FRAME_NAME, IMAGE_INDEX) values (4, 'Заказы', 'Tframe_orders', 34);
insert into TBL_MODULES (ID, MENU_NAME, FRAME_NAME, IMAGE_INDEX) values (5, 'Клиенты', 'Tframe_customers', 26);
insert into TBL_MODULES (ID, MENU_NAME, FRAME_NAME, IMAGE_INDEX) values (6, 'Водители', 'Tframe_drivers', 35);
insert into TBL_MODULES (ID, MENU_NAME, FRAME_NAME, IMAGE_INDEX) values (7, 'Районы', 'Tframe_regions', 27);
insert into TBL_MODULES (ID, MENU_NAME, FRAME_NAME, IMAGE_INDEX) values (8, 'Товар и Услуги', 'Tframe_items', 31);
insert into TBL_MODULES (ID, MENU_NAME, FRAME_NAME, IMAGE_INDEX) values (9, 'Отчеты', 'Tframe_report', 32);

/* Client types (kind 2) and delivery intervals (kind 3); new clients get ID 1 of each. */
insert into TB_SETTINGS (TYPE_SETTINGS, ID, NM) values (2, 1, 'Физическое лицо');
insert into TB_SETTINGS (TYPE_SETTINGS, ID, NM) values (2, 2, 'Юридическое лицо');
insert into TB_SETTINGS (TYPE_SETTINGS, ID, NM) values (2, 3, 'Индивидуальный предприниматель');
insert into TB_SETTINGS (TYPE_SETTINGS, ID, NM) values (3, 1, 'Раз в неделю');
insert into TB_SETTINGS (TYPE_SETTINGS, ID, NM) values (3, 2, 'Раз в две недели');
insert into TB_SETTINGS (TYPE_SETTINGS, ID, NM) values (3, 3, 'Раз в месяц');
insert into TB_SETTINGS (TYPE_SETTINGS, ID, NM) values (3, 4, 'По звонку');

/* The business's settings row; the goods frame edits it. */
insert into TBL_SETTING (ID, COMPANY_NM, COMPANY_SHNM, ADDRESS, PRICE)
values (1, 'Общество с ограниченной ответственностью «Чистый родник»', 'ООО «Чистый родник»',
        '', 150);

/* The administrators' role, which may open every module. */
/* User 1 is the first administrator, added by the initialiser. */
set generator GEN_TB_USERS_ID to 1;

insert into TBL_ROLE (ID, ROLENAME, USER_ID, REC_DATETIME, A_STATUS, ROOT)
values (1, 'Администратор', 1, current_timestamp, 1, 1);
set generator GEN_TBL_ROLE_ID to 1;

insert into TBL_ROLE_MODULES (ROLE_ID, ACCESS_RIGHT, FRAME_ID, USER_ID, REC_DATETIME)
select 1, true, m.ID, 1, current_timestamp from TBL_MODULES m order by m.ID;
