-- Periods of the day, shown left to right in showorder.  The timetable
-- cells name a period by jieciid; screens and texts name it by jieci.
create table room_jieci (
    jieciid   integer primary key,
    -- Unique, and free of the separators of the texts that list periods by
    -- name (the lending history joins them with ","; room and period lists
    -- also use "|" and "$"): a name must stay one item of such a list.
    jieci     varchar(50)  not null unique check (tess_text_width(jieci) <= 49 and jieci !~ '[,|$]'),
    showorder integer      not null unique,
    jieci_bz  varchar(100) not null default '',
    colwid    integer      not null default 1 check (colwid > 0)
);

-- The periods as they were when a semester was stored under a label.
create table room_jieci_backup (
    jb_xueqi  varchar(50) not null,
    jieciid   integer     not null,
    jieci     varchar(50) not null,
    showorder integer     not null,
    primary key (jb_xueqi, jieciid)
);

-- Optional clock times of the periods (the web calendar feed places the
-- lendings at them); a period without times is left out of the feed.
alter table room_jieci add column starttime time, add column endtime time;
alter table room_jieci add constraint room_jieci_times
    check (starttime is null or endtime is null or starttime < endtime);
