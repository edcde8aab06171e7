-- Width of a text as the program counts it for GBK: one for an ASCII
-- character, two for any other.  The program reads names and texts into
-- byte-limited buffers, so the tables limit their texts by this width.
create function tess_text_width(p_text varchar)
returns integer
language sql
immutable
parallel safe
as $$
    select char_length(coalesce(p_text, ''))
         + char_length(regexp_replace(coalesce(p_text, ''), '[\x01-\x7f]', '', 'g'))
$$;

-- Refuses a text wider than p_limit with a readable message naming what it
-- is (p_what).  Used by the functions that store texts typed by users.
create function tess_check_width(p_text varchar, p_limit integer, p_what varchar)
returns void
language plpgsql
immutable
as $$
begin
    if tess_text_width(p_text) > p_limit then
        raise exception '%太长(最多%个字节,中文字符算两个): %', p_what, p_limit, left(p_text, 40)
            using errcode = '22001';
    end if;
end
$$;
