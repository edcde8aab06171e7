-- Checks shared by the administration functions.

-- Refuses a building name or room number that would break the texts built
-- from room names: room lists in the lending history are split at "," and
-- "|", and the lend-by-week page chains queries with "$".
create function admin_check_name_chars(p_text varchar, p_what varchar)
returns void
language plpgsql
immutable
as $$
begin
    if p_text ~ '[,|$]' then
        raise exception '%中不能有逗号、竖线或$符号: %', p_what, left(p_text, 40)
            using errcode = '22023';
    end if;
end
$$;
