-- Semesters stored under a label (such as 2004-2005.1) by room_data_backup.
-- room_backup: one row per room of the stored semester, with the data the
-- history summary shows; id is the per-semester id the room had.
create table room_backup (
    xueqi    varchar(50)  not null,
    id       integer      not null,
    croomid  integer      not null,
    building integer      not null,
    louname  varchar(30)  collate "zh-x-icu" not null,
    room     varchar(30)  collate "zh-x-icu" not null,
    roomname varchar(255) collate "zh-x-icu" not null,
    zws      integer      not null,
    zkrs     integer      not null,
    use_sm   varchar(60)  not null,
    limit_sm varchar(60)  not null,
    primary key (xueqi, id)
);

-- The used cells of a stored semester (free cells are not kept).
create table room_ap_backup (
    xueqi      varchar(50)  not null,
    ap_roomid  integer      not null,
    ap_dateid  integer      not null,
    ap_jiecidm integer      not null,
    ap_user    varchar(255) not null,
    primary key (xueqi, ap_roomid, ap_dateid, ap_jiecidm)
);
