# cmake-format settings (Debian 12's cmake-format 0.6.13): the C++ code's width and indent;
# comments are kept as written.
with section("format"):
    line_width = 100
    tab_size = 4
    dangle_parens = False
    max_pargs_hwrap = 10

with section("markup"):
    enable_markup = False
