-- Administration functions, in dependency order.
\ir admin_checks.sql
\ir room_update.sql
\ir roomxueqi_update.sql
\ir building_update.sql
\ir room_use_xz_update.sql
\ir room_jieci_update.sql
\ir room_limit.sql
\ir semester_dates.sql
\ir users.sql
\ir privileges.sql
