-- The timetable functions, in dependency order.
\ir helpers.sql
\ir room_ap_check.sql
\ir room_ap_makeup.sql
\ir room_ap_search.sql
\ir room_ap_update.sql
\ir lend_history.sql
\ir room_ap_search_by_week.sql
\ir room_ap_fill.sql
\ir updateroomfromhz.sql
\ir room_ap_usage.sql
\ir room_ap_hz.sql
\ir room_data_backup.sql
\ir import_write.sql
