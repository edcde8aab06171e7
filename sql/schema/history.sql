-- The lending history, written only through tessarium_lend_history_update.
-- lhid ascends in order of creation; douser is the display name of the
-- operator.
--
-- The four texts have no length limit: one lending of a hundred rooms of a
-- building on one day lists every room number in `room`, and an exam of many
-- rooms or a long week description in `use_date` is as long.  They are
-- `text` because the ODBC driver reports text (not varchar without length)
-- as a long text, which the program's readers take whole.
create table tessarium_lend_history (
    lhid      integer generated always as identity primary key,
    room      text not null default '',
    use_date  text not null default '',
    jieci     text not null default '',
    lender    text not null default '',
    lend_date timestamp(0) not null default localtimestamp(0),
    douser    varchar(128) not null default ''
);
