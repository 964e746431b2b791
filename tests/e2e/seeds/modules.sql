-- Two more modules on screens of the shell, so tabs can be opened and closed.
insert into TBL_MODULES (ID, MENU_NAME, FRAME_NAME, IMAGE_INDEX) values (20, 'Касса', 'Tframe_kassa', 21);
insert into TBL_MODULES (ID, MENU_NAME, FRAME_NAME, IMAGE_INDEX) values (21, 'Пациенты', 'Tframe_patients', 29);
insert into TBL_ROLE_MODULES (ROLE_ID, ACCESS_RIGHT, FRAME_ID, USER_ID, REC_DATETIME) values (1, true, 20, 1, current_timestamp);
insert into TBL_ROLE_MODULES (ROLE_ID, ACCESS_RIGHT, FRAME_ID, USER_ID, REC_DATETIME) values (1, true, 21, 1, current_timestamp);
commit;
