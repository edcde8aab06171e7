-- Code table: 0..999 are use types of rooms (0 the ordinary type with an
-- empty name), 1000 and above are restriction codes of a room in a
-- semester (1000 unrestricted, with an empty name).
create table room_bz (
    bzdm integer primary key check (bzdm >= 0),
    bzsm varchar(60) not null default '' check (tess_text_width(bzsm) <= 59)
);
