// The converter's SVG rewritten before it is drawn: what a converter writes for drawing
// stays; markup a metafile smuggles in through the converter's unescaped text, references
// to anything outside the document, and declarations go.

#include "controls/core/svg_sanitize.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The tag is left open, with no closing bracket, so a test can append further attributes, a plain
// ">" or a tag cut short. Expected outputs begin with it because the sanitizer writes the two
// namespace declarations first wherever they stood: the first case has version ahead of them in
// its input and behind them in its output.
constexpr char kRoot[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
// A one-pixel PNG's first bytes, base64: enough for the check of what the bytes are.
constexpr char kPng[] = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVQI";

// Builds inputs and expected results alike, so it has to match the sanitizer's own way of writing
// the root character for character. Svg("") as an expectation therefore means that the root
// survives with an explicit end tag while everything inside it is dropped.
std::string Svg(const std::string& body) { return std::string(kRoot) + " width=\"10\" height=\"10\">" + body + "</svg>"; }

TEST(SvgSanitize, KeepsWhatAConverterDrawsAndDropsEveryOutsideReference) {
  // Results are compared as whole strings, so spacing, quoting and escaping are part of what is
  // pinned down. An apostrophe inside an attribute comes out as &apos;, &#65;&#x42;&#0; comes out
  // as AB with the null character gone, and the entity the document type declared is not expanded:
  // &f; turns into the literal text &amp;f;. In the picture cases kPng + 4 skips the four letters
  // of "data" so that another spelling can take their place, and kPng + 1 skips only the "d" that
  // &#100; stands for.
  struct Case {
    const char* name;
    std::string in;
    std::string out;  // empty: no SVG
  } cases[] = {
      {"the converter's own output",
       "<?xml version=\"1.0\"  encoding=\"UTF-8\" standalone=\"no\"?>\n<svg version=\"1.1\" "
       "xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"200.0000\" "
       "height=\"100.0000\">\n<g transform=\"translate(-0.0000, -0.0000)\">\n<rect x=\"20.0000\" "
       "y=\"10.0000\" "
       "width=\"100.0000\" height=\"50.0000\"  fill=\"#00A000\" stroke-width=\"1px\" stroke=\"#00A000\" />\n"
       "<text font-family=\"DejaVu Sans\" style =\"white-space:pre;\" x=\"10\" "
       "y=\"35\"><![CDATA[A<&>B]]></text>\n"
       "</g>\n</svg>\n",
       std::string(kRoot) +
           " version=\"1.1\" width=\"200.0000\" height=\"100.0000\"><g transform=\"translate(-0.0000, "
           "-0.0000)\">"
           "<rect x=\"20.0000\" y=\"10.0000\" width=\"100.0000\" height=\"50.0000\" fill=\"#00A000\" "
           "stroke-width=\"1px\" stroke=\"#00A000\"/><text font-family=\"DejaVu Sans\" "
           "style=\"white-space:pre;\" "
           "x=\"10\" y=\"35\">A&lt;&amp;&gt;B</text></g></svg>"},
      // The converter does not escape "]]>" in the metafile's text: what follows is markup.
      {"text breaking out of its CDATA to name a local file",
       Svg("<text><![CDATA[a]]></text><image width=\"9\" height=\"9\" "
           "xlink:href=\"/etc/passwd\"/><text><![CDATA[b]]>"
           "</text>"),
       Svg("<text>a</text><text>b</text>")},
      {"and a FIFO through file:", Svg("<image xlink:href=\"file:///tmp/fifo\" width=\"1\" height=\"1\"/>"),
       Svg("")},
      {"an href without a namespace", Svg("<image href=\"/etc/passwd\" width=\"1\" height=\"1\"/>"), Svg("")},
      {"an embedded picture stays",
       Svg(std::string("<image width=\"1\" height=\"1\" xlink:href=\"") + kPng + "\"/>"),
       Svg(std::string("<image width=\"1\" height=\"1\" xlink:href=\"") + kPng + "\"/>")},
      // The renderer takes only "data" as written for embedded data and reads any other
      // href as a file name, relative to its working directory.
      {"a data URI in capitals names a file",
       Svg(std::string("<image width=\"1\" height=\"1\" xlink:href=\"DATA") + (kPng + 4) + "\"/>"), Svg("")},
      {"and so does one in mixed case",
       Svg(std::string("<image width=\"1\" height=\"1\" xlink:href=\"Data") + (kPng + 4) + "\"/>"), Svg("")},
      {"a media type in capitals",
       Svg("<image width=\"1\" height=\"1\" "
           "xlink:href=\"data:IMAGE/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEA\"/>"
           "<image width=\"1\" height=\"1\" "
           "xlink:href=\"data:image/PNG;base64,iVBORw0KGgoAAAANSUhEUgAAAAEA\"/>"
           "<image width=\"1\" height=\"1\" "
           "xlink:href=\"data:image/png;BASE64,iVBORw0KGgoAAAANSUhEUgAAAAEA\"/>"),
       Svg("")},
      {"space before the data URI", Svg(std::string("<image xlink:href=\" ") + kPng + "\"/>"), Svg("")},
      {"a character reference spelling the data URI",
       Svg(std::string("<image xlink:href=\"&#100;") + (kPng + 1) + "\"/>"),
       Svg(std::string("<image xlink:href=\"") + kPng + "\"/>")},
      {"bytes of another format than the type named",
       Svg("<image xlink:href=\"data:image/gif;base64,iVBORw0KGgoAAAANSUhEUgAAAAEA\"/>"), Svg("")},
      {"an embedded SVG posing as a picture",
       Svg("<image width=\"1\" height=\"1\" xlink:href=\"data:image/png;base64,PHN2ZyB4bWxucz0i\"/>"),
       Svg("")},
      {"a data URI that is not base64", Svg("<image xlink:href=\"data:image/png,%89PNG\"/>"), Svg("")},
      {"base64 with characters a decoder would skip",
       Svg(std::string("<image xlink:href=\"data:image/png;base64,iVBO Rw0K\"/>")), Svg("")},
      {"use, style sheets, scripts and foreign objects go with their content",
       Svg("<use xlink:href=\"#a\"/><style>@import url(/etc/passwd);</style><script>x</script>"
           "<foreignObject><text>t</text></foreignObject><g><rect width=\"1\"/></g>"),
       Svg("<g><rect width=\"1\"/></g>")},
      {"url() naming something outside", Svg("<rect fill=\"url(/etc/passwd#x)\" clip-path=\"url( '#c')\"/>"),
       Svg("<rect clip-path=\"url( &apos;#c&apos;)\"/>")},
      {"a style with escapes or at-rules",
       Svg("<rect style=\"fill:u\\72l(/x)\"/><rect style=\"@import 'x'\"/>"), Svg("<rect/><rect/>")},
      {"unknown attributes and repeats", Svg("<rect onload=\"x\" width=\"1\" width=\"2\" xml:base=\"/\"/>"),
       Svg("<rect width=\"1\"/>")},
      {"a document type with entities, comments and instructions",
       "<!DOCTYPE svg [<!ENTITY f SYSTEM \"/etc/passwd\"> <!ENTITY g \"]>\">]><!-- c --><?pi x?>" +
           Svg("<text>&f;&amp;&#65;&#x42;&#0;</text>"),
       Svg("<text>&amp;f;&amp;AB</text>")},
      {"unclosed elements are closed, stray end tags dropped", std::string(kRoot) + "><g><text>x</b></svg",
       std::string(kRoot) + "><g><text>x</text></g></svg>"},
      {"nothing after the root", Svg("") + "<image xlink:href=\"/etc/passwd\"/>", Svg("")},
      {"a tag cut off by the end", std::string(kRoot) + "><rect width=\"1", std::string(kRoot) + "></svg>"},
      {"no svg first", "<html><svg></svg></html>", ""},
      {"nothing", "", ""},
  };
  for (const Case& c : cases) {
    // The checks below do not stop the loop when they fail, so the case's name has to be attached
    // to each failure message to tell the rows apart.
    SCOPED_TRACE(c.name);
    const std::string out = SanitizeSvg(c.in);
    EXPECT_EQ(out, c.out);
    // The output must be a fixed point. This catches escaping applied twice, where &amp; would
    // grow into &amp;amp; on the second pass, and a result that the sanitizer itself would still
    // cut down.
    EXPECT_EQ(SanitizeSvg(out), out) << "what comes out passes again unchanged";
  }
}

// The caller that draws judges an embedded picture's bytes whole, with its renderer's own
// decoder: only what it reads as the format named stays.
TEST(SvgSanitize, AnEmbeddedPictureStaysOnlyWhenTheDrawersCheckReadsIt) {
  // The input is already in the form the sanitizer writes, so an accepted picture can be checked
  // by comparing the output with the input itself.
  const std::string in = Svg(std::string("<image width=\"1\" height=\"1\" xlink:href=\"") + kPng + "\"/>");
  // The check receives views that do not own their characters, so the format is copied and only
  // the size of the bytes is kept for the assertions after the call.
  std::string seenFormat;
  std::size_t seenBytes = 0;
  // Makes a check that gives a fixed verdict. The verdict is captured by value because the
  // parameter is gone once the outer lambda returns, while the two records are captured by
  // reference so the test can read them.
  auto check = [&](bool verdict) {
    return [&, verdict](std::string_view bytes, std::string_view format) {
      seenFormat = std::string(format);
      seenBytes = bytes.size();
      return verdict;
    };
  };
  EXPECT_EQ(SanitizeSvg(in, check(true)), in);
  // The check is told the bare subtype, without the "image/" in front.
  EXPECT_EQ(seenFormat, "png");
  // The payload is 56 base64 characters without padding, and each four of them give three bytes:
  // 56 / 4 * 3 = 42. A smaller number would mean that the check saw only a leading part.
  EXPECT_EQ(seenBytes, 42u) << "the whole payload decoded";
  // The same picture stays in the test above, where no check is passed, so here it is the refusal
  // alone that removes it. The root around it remains.
  EXPECT_EQ(SanitizeSvg(in, check(false)), Svg(""));
}

TEST(SvgSanitize, DeepNestingAndManyEndTagsStayBounded) {
  // Depth past what is kept is dropped; a flood of unmatched end tags is linear work.
  std::string in = std::string(kRoot) + ">";
  for (int i = 0; i < 20000; ++i) in += "<g>";
  // No open element is called x, so none of these end tags closes anything. Searching the whole
  // stack of open elements for each would multiply the two counts, and the test would show that
  // only by running long.
  for (int i = 0; i < 20000; ++i) in += "</x>";
  const std::string out = SanitizeSvg(in);
  EXPECT_EQ(out.substr(0, std::string(kRoot).size()), kRoot);
  // A kept level costs at most seven characters, <g> and </g>, so 128 levels need 896 of the 1224
  // allowed and the rest leaves room for the root. Keeping all 20000 levels would take about
  // 140000.
  EXPECT_LT(out.size(), 128u * 8 + 200);
}

}  // namespace
