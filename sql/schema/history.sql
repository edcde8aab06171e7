-- The lending history, written only through tessarium_lend_history_update.
-- lhid ascends in order of creation; douser is the display name of the
-- operator.
create table tessarium_lend_history (
    lhid      integer generated always as identity primary key,
    room      varchar(255) not null default '',
    use_date  varchar(255) not null default '',
    jieci     varchar(255) not null default '',
    lender    varchar(255) not null default '',
    lend_date timestamp(0) not null default localtimestamp(0),
    douser    varchar(128) not null default ''
);
