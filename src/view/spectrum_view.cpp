#include "view/spectrum_view.hpp"

#include <array>
#include <string_view>

#include "tapelist/every_program.hpp"

namespace {

constexpr int black = 0;
constexpr int white = 7;
// Green, cyan, yellow and white: the colours that black shows best on.
constexpr int first_light_colour = 4;
// INK 8, PAPER 8, BRIGHT 8 and FLASH 8: as the screen is, in the
// permanent attributes.
constexpr int as_the_screen = 8;
// INK 9 and PAPER 9: the colour that stands out from the other one.
constexpr int contrast = 9;

constexpr int ink_control = 0x10;
constexpr int paper_control = 0x11;
constexpr int flash_control = 0x12;
constexpr int bright_control = 0x13;
constexpr int inverse_control = 0x14;
constexpr int at_control = 0x16;
constexpr int tab_control = 0x17;

constexpr int up_arrow = 0x5E;
constexpr int pound_sign = 0x60;
constexpr int tilde = 0x7E;
constexpr int copyright_sign = 0x7F;
constexpr int first_block_graphic = 0x80;
constexpr int first_user_graphic = 0x90;

// The block graphics 0x80 to 0x8F: bit 0 is the top right quarter, bit 1
// the top left, bit 2 the bottom right, bit 3 the bottom left.
constexpr std::array<std::string_view, 16> block_graphics = {
    " ",      "\u259D", "\u2598", "\u2580", "\u2597", "\u2590", "\u259A", "\u259C",
    "\u2596", "\u259E", "\u258C", "\u259B", "\u2584", "\u259F", "\u2599", "\u2588",
};
// The class names of the quarters, in reading order, with their bits.
struct BlockQuarter {
    int bit;
    std::string_view name;
};
constexpr std::array<BlockQuarter, 4> block_quarters = {
    {{1, " top-left"}, {0, " top-right"}, {3, " bottom-left"}, {2, " bottom-right"}}};

// The screen's width in columns: TAB counts its column modulo it.
constexpr int screen_columns = 32;

// The control codes that take no operand and draw no character: their
// mark's class names (the move of the printing that the page carries out),
// title, and whether the move prints spaces, which take the colours of
// the moment. LIST prints every other one as a question mark.
struct ControlMark {
    std::string_view classes;
    std::string_view title;
    bool prints;
};

constexpr ControlMark control_mark(int code)
{
    switch (code) {
    case 0x06: return {"mark comma", "comma", true};
    case 0x08: return {"mark left", "cursor left", false};
    case 0x09: return {"mark right", "cursor right", true};
    case 0x0D: return {"mark", "ENTER", false};
    default: return {"", "", false};
    }
}

void put_text(std::string_view text, std::FILE* out)
{
    for (char const c : text)
        stream_putc(c, out);
}

// Writes a character of a JSON string: U+0000 to U+00FF, as the byte of
// that code shows in the text listing.
void put_json_character(int code, std::FILE* out)
{
    if (code < 0x20) {
        std::fprintf(out, "\\u%04x", static_cast<unsigned>(code));
    } else if (code == '"' || code == '\\') {
        stream_putc('\\', out);
        stream_putc(code, out);
    } else if (code < 0x80) {
        stream_putc(code, out);
    } else {
        stream_putc(0xC0 | code >> 6, out);
        stream_putc(0x80 | (code & 0x3F), out);
    }
}

void put_item_start(SpectrumView* view)
{
    if (view->line_has_items)
        stream_putc(',', view->out);
    view->line_has_items = true;
    stream_putc('[', view->out);
}

void close_run(SpectrumView* view)
{
    if (view->run_style < 0)
        return;
    put_text("\"]", view->out);
    view->run_style = -1;
}

int contrasting(int colour)
{
    return colour >= first_light_colour ? black : white;
}

// PAPER 9 stands out from the ink, and INK 9 from the paper that gives;
// with both, the ink they are worked out from is the screen's.
int paper_drawn(Attributes const& attributes)
{
    if (attributes.paper != contrast)
        return attributes.paper;
    return contrasting(attributes.ink == contrast ? Attributes{}.ink : attributes.ink);
}

int ink_drawn(Attributes const& attributes)
{
    return attributes.ink == contrast ? contrasting(paper_drawn(attributes)) : attributes.ink;
}

// The attributes the next character is drawn with, as one number.
int drawn_style(SpectrumView const* view)
{
    Attributes const& now = view->attributes;
    int const ink = now.inverse ? paper_drawn(now) : ink_drawn(now);
    int const paper = now.inverse ? ink_drawn(now) : paper_drawn(now);
    return ink | paper << 3 | now.bright << 6 | now.flash << 7;
}

void put_classes(int style, std::FILE* out)
{
    int const ink = style & 7;
    int const paper = style >> 3 & 7;
    std::fprintf(out, "ink-%d paper-%d", ink, paper);
    if (style >> 6 & 1)
        put_text(" bright", out);
    if (style >> 7 & 1)
        put_text(" flash", out);
    if (ink == paper)
        put_text(" hidden", out); // the trick that hides a line on the Spectrum
}

// Starts a run of text drawn in the current attributes, unless one is open.
void open_run(SpectrumView* view)
{
    int const style = drawn_style(view);
    if (style == view->run_style)
        return;
    close_run(view);
    put_item_start(view);
    stream_putc('"', view->out);
    put_classes(style, view->out);
    put_text("\",\"", view->out);
    view->run_style = style;
}

void draw_text(std::string_view text, SpectrumView* view)
{
    open_run(view);
    put_text(text, view->out);
}

// A mark of a control: no text of its own, a title that says what it is;
// one whose move prints spaces has the class names of their colours too.
void draw_mark(ControlMark const& mark, SpectrumView* view)
{
    close_run(view);
    put_item_start(view);
    stream_putc('"', view->out);
    put_text(mark.classes, view->out);
    if (mark.prints) {
        stream_putc(' ', view->out);
        put_classes(drawn_style(view), view->out);
    }
    put_text("\",\"\",\"", view->out);
    put_text(mark.title, view->out);
    put_text("\"]", view->out);
}

// The mark of AT or TAB, with the operands it got. A TAB that got both
// moves the printing to its column, which its class names (tab-N); AT's
// row counts from the top of the screen, so the page leaves it a mark.
void draw_position_mark(SpectrumView* view, int operands, int last_operand = 0)
{
    bool const at = view->control == at_control;
    char classes[16] = "mark";
    if (!at && operands == 2)
        std::snprintf(classes, sizeof classes, "mark tab-%d", view->first_operand % screen_columns);
    char title[24];
    if (operands == 0)
        std::snprintf(title, sizeof title, "%s", at ? "AT" : "TAB");
    else if (operands == 1)
        std::snprintf(title, sizeof title, "%s %d", at ? "AT" : "TAB", view->first_operand);
    else if (at)
        std::snprintf(title, sizeof title, "AT %d,%d", view->first_operand, last_operand);
    else
        std::snprintf(title, sizeof title, "TAB %d", view->first_operand + 256 * last_operand);
    draw_mark({classes, title, !at && operands == 2}, view);
}

// A character drawn as an item of its own: its class names start with
// what the caller writes between this and end_character_classes.
void start_character_item(SpectrumView* view)
{
    close_run(view);
    put_item_start(view);
    stream_putc('"', view->out);
}

void end_character_classes(SpectrumView* view)
{
    put_classes(drawn_style(view), view->out);
    put_text("\",\"", view->out);
}

void draw_user_graphic(int code, SpectrumView* view)
{
    char const letter = static_cast<char>('A' + code - first_user_graphic);
    start_character_item(view);
    put_text("udg ", view->out);
    end_character_classes(view);
    std::fprintf(view->out, "%c\",\"user-defined graphic %c\"]", letter, letter);
}

void draw_block_graphic(int code, SpectrumView* view)
{
    int const quarters = code - first_block_graphic;
    start_character_item(view);
    put_text("block", view->out);
    for (BlockQuarter const& quarter : block_quarters) {
        if (quarters >> quarter.bit & 1)
            put_text(quarter.name, view->out);
    }
    stream_putc(' ', view->out);
    end_character_classes(view);
    put_text(block_graphics[quarters], view->out);
    put_text("\"]", view->out);
}

void draw_question_mark(int code, SpectrumView* view)
{
    start_character_item(view);
    end_character_classes(view);
    std::fprintf(view->out, "?\",\"control code %02X\"]", static_cast<unsigned>(code));
}

// Sets a colour from an INK or PAPER operand: 0 to 7, 8 for the permanent
// colour, or 9 for the contrast worked out as each character is drawn; any
// other value leaves it as it is.
void set_colour(int& colour, int operand, int permanent)
{
    if ((operand >= black && operand <= white) || operand == contrast)
        colour = operand;
    else if (operand == as_the_screen)
        colour = permanent;
}

void set_switch(bool& on, int operand)
{
    if (operand == 0 || operand == 1)
        on = operand == 1;
}

// BRIGHT and FLASH also take 8, for the permanent off.
void set_switch_or_permanent(bool& on, int operand)
{
    if (operand == as_the_screen)
        on = false;
    else
        set_switch(on, operand);
}

// The control's last operand has come: it takes effect.
void apply_control(SpectrumView* view, int operand)
{
    Attributes& now = view->attributes;
    switch (view->control) {
    case ink_control: set_colour(now.ink, operand, Attributes{}.ink); break;
    case paper_control: set_colour(now.paper, operand, Attributes{}.paper); break;
    case flash_control: set_switch_or_permanent(now.flash, operand); break;
    case bright_control: set_switch_or_permanent(now.bright, operand); break;
    case inverse_control: set_switch(now.inverse, operand); break;
    case at_control:
    case tab_control: draw_position_mark(view, 2, operand); break;
    default: break; // OVER draws nothing different
    }
    view->control = 0;
}

// Takes `byte` as the next operand of a control, where one is wanted.
bool took_operand(int byte, SpectrumView* view)
{
    if (view->operands_wanted == 0)
        return false;
    if (--view->operands_wanted > 0)
        view->first_operand = byte;
    else
        apply_control(view, byte);
    return true;
}

void start_control(int code, SpectrumView* view)
{
    view->control = code;
    view->operands_wanted = code == at_control || code == tab_control ? 2 : 1;
}

// A line starts with nothing pending, in the attributes the line before
// left.
void reset_line(SpectrumView* view)
{
    *view = SpectrumView{view->out, view->attributes};
}

void open_line(SpectrumView* view)
{
    reset_line(view);
    stream_putc('[', view->out);
    view->line_open = true;
}

// Starts a comment line's one item, unless it has begun.
void open_comment(SpectrumView* view)
{
    if (view->line_open)
        return;
    open_line(view);
    put_item_start(view);
    put_text("\"comment\",\"", view->out);
}

} // namespace

void start_program_listing(SpectrumView* view)
{
    view->attributes = Attributes{};
}

// A comment line is one item of class comment, its text as the text
// listing has it; a newline in it (a tape's name may hold one) ends a line
// there too.
void write_comment_text(std::string_view text, SpectrumView* view)
{
    for (char const c : text) {
        open_comment(view);
        if (c == '\n')
            write_comment_end(view);
        else
            put_json_character(static_cast<unsigned char>(c), view->out);
    }
}

void write_comment_end(SpectrumView* view)
{
    open_comment(view);
    put_text("\"]]\n", view->out);
    reset_line(view);
}

void write_line_number(int number, SpectrumView* view)
{
    open_line(view);
    char field[8];
    std::snprintf(field, sizeof field, "%5d", number);
    draw_text(field, view);
}

void write_plain_character(int byte, SpectrumView* view)
{
    if (took_operand(byte, view))
        return;
    open_run(view);
    if (byte == up_arrow)
        put_text("\u2191", view->out);
    else if (byte == pound_sign)
        put_text("\u00A3", view->out);
    else
        put_json_character(byte, view->out);
}

void write_keyword(int code, SpectrumView* view)
{
    if (!took_operand(code, view))
        draw_text(keyword_tokens[code - first_keyword_code], view);
}

void write_escaped_byte(int byte, SpectrumView* view)
{
    if (took_operand(byte, view))
        return;
    if (byte == tilde)
        draw_text("~", view);
    else if (byte == copyright_sign)
        draw_text("\u00A9", view);
    else if (byte >= first_user_graphic)
        draw_user_graphic(byte, view);
    else if (byte >= first_block_graphic)
        draw_block_graphic(byte, view);
    else if (byte >= ink_control && byte <= tab_control)
        start_control(byte, view);
    else if (control_mark(byte).title.empty())
        draw_question_mark(byte, view);
    else
        draw_mark(control_mark(byte), view);
}

void write_line_end(SpectrumView* view)
{
    // An AT or TAB that the line ends inside: what it got.
    if (view->control == at_control || view->control == tab_control)
        draw_position_mark(view, 2 - view->operands_wanted);
    close_run(view);
    put_text("]\n", view->out);
    reset_line(view);
}

int draw_every_program(std::FILE* in, std::FILE* out)
{
    SpectrumView view{out};
    return list_every_program(in, &view);
}
