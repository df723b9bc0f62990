/*
 * Checks ReduceMarkup on tags, entities and near misses that must stay text, and that it undoes
 * EscapeMarkup.
 */
#include "formats/markup.h"

#include <gtest/gtest.h>

namespace zw::formats {
namespace {

TEST(Markup, TagsAndEntitiesBecomeText) {
  struct Case {
    const char* Markup;
    const char* Text;
  } cases[] = {
      {"Writer of the <i>Divina Commedia</i>", "Writer of the Divina Commedia"},
      {"<b>Bold</b> and <span class=\"x\">styled</span>", "Bold and styled"},
      {"Two<br/>lines<br>here", "Two lines here"},
      {"Q&amp;A, &lt;tag&gt;, &quot;q&quot; &apos;s", "Q&A, <tag>, \"q\" 's"},
      {"caf&eacute; &Uuml;ber &ntilde;", "café Über ñ"},
      {"it&#8217;s &#x2014; &mdash;", "it’s — —"},
      {"x < y and a<3", "x < y and a<3"},  // no tag
      {"AT&T &unknown; &#0; &#xD800; &", "AT&T &unknown; &#0; &#xD800; &"},
      {"<unclosed", "<unclosed"},
      {"<!-- note -->kept", "kept"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReduceMarkup(c.Markup), c.Text) << c.Markup;
}

// The second and third strings matter in different ways: "plain" must pass untouched, while
// "&#8217;" must come back as those seven characters and not as the quotation mark they name.
TEST(Markup, EscapedTextReadsBackAsItWas) {
  for (const char* text : {"Q&A <i> &amp; >", "plain", "&#8217;"}) {
    EXPECT_EQ(ReduceMarkup(EscapeMarkup(text)), text);
  }
}

}  // namespace
}  // namespace zw::formats
