// Common English words of three to eleven letters, for the layout's tests
// and benchmark: word lists a sysop might give.
#pragma once
#include <sstream>
#include <string>
#include <vector>

namespace zw::testing {

// In capitals, each once.
inline const std::vector<std::string>& EnglishWords() {
  // Built on the first call and kept until the program ends, so later calls cost nothing and
  // references to the list stay good. C++ makes this initialisation happen once even when several
  // threads call together. A benchmark that should not time the parsing has to call this once
  // before its clock starts.
  static const std::vector<std::string> words = [] {
    // The compiler joins neighbouring literals with nothing between them, so the space that ends
    // each row is what keeps the rows apart: without it "dam" and "den" would become one word,
    // "damden". The rows run roughly from short to long and by alphabet, but not strictly
    // ("anthem" follows "alphabet"), so a caller that needs an order must sort its own copy.
    std::istringstream in(
        "ant ape arc arm art ash axe bag bat bed bee bin bow box bud bus cab can cap car cat cow cub cup dam "
        "den dew dig dog dot ear egg elk elm emu eye fan fig fin fir fly fog fox gap gem gnu gum hat hen hog "
        "hut ice ink inn ivy jam jar jaw jet jug key kid kit lab lad lap leg lid lip log map mat mop mud mug "
        "net nut oak oar oat owl pan paw pea pen pig pin pit pot ram rat ray rib rod rug rye saw sea sow spy "
        "sun tab tan tap tar tea tie toe ton toy tub urn van vat vet web wig yak yam zoo able acid aged also "
        "area army away baby back ball band bank base bath bear beat bell belt bird blue boat body bond bone "
        "book boot bowl bulb cake calf card cart cave cell chef city clay coal coat code coin cold cook corn "
        "crab crew crow dart deer desk dial disk dock door dove drum duck dune dust east echo edge exit face "
        "farm fern film fire fish flag foam fork frog fuel game gate gift girl glue goat gold golf harp hawk "
        "heat herb hill hive hook horn iris iron jade jazz kite knee knot lake lamb lamp lane leaf lens lily "
        "lime lion lock loom mask mast milk mill mint mole moon moth nail neck nest note oven page palm park "
        "path pear pine plum pond pony quiz rain reef ring road rock roof rope rose ruby sail salt sand seal "
        "seed ship shoe silk sink slug snow soap sock sofa soup star swan tent tide tile toad town tree tuba "
        "vase vest vine wall wand wasp wave well whip wind wing wolf wood worm yard yarn zinc acorn album "
        "amber angel apple apron arrow badge bagel baker beach berry bison blade blaze board bread brick "
        "bride brush cabin camel candy canoe cedar chain chair chalk chess chest chili cider cliff clock "
        "cloud clown coast cobra comet coral couch crane crown daisy dance diary drill eagle earth easel "
        "elbow fairy feast fence ferry field flame flute forge fruit ghost giant glass globe goose grape "
        "grass gravy heart honey horse hotel igloo jelly jewel judge kayak koala knife label lemon lever "
        "llama lodge mango maple marsh medal melon metal moose mouse music novel ocean olive onion opera "
        "orbit otter owner paint panda paper party pasta peach pearl piano pilot pizza plant plaza poem quilt "
        "radar radio raven river robin robot salad sauce scarf shark sheep shell skate skull snail snake "
        "spoon squid stamp steam stone storm stove sugar swing table tiger toast torch tower train trout "
        "truck tulip uncle valve video viola wagon whale wheat wheel witch yacht zebra anchor animal artist "
        "autumn banana barrel basket beetle bottle branch bridge bucket button cactus camera candle carpet "
        "carrot castle cheese cherry circle clover cobalt coffee collar cookie copper cotton cradle dagger "
        "desert dinner doctor dragon engine falcon feather finger forest fossil garden garlic ginger glider "
        "goblin guitar hammer harbor helmet hermit hockey island jacket jigsaw jungle kettle ladder lagoon "
        "lantern lizard locket magnet marble meadow mirror monkey muffin needle noodle orange oyster palace "
        "parrot pencil pepper pigeon pillow planet pocket potato puzzle rabbit radish ribbon rocket saddle "
        "salmon shovel silver spider spring statue sunset temple thread tomato turkey turtle velvet violin "
        "walnut window winter wizard wombat yogurt aircraft alphabet anthem balloon battery bicycle biscuit "
        "blanket cabbage captain caravan cartoon ceiling chapter chicken chimney circus compass concert "
        "cottage crystal cupcake curtain diamond dolphin droplet eclipse elephant emerald factory festival "
        "firefly freight gallery giraffe glacier gondola gorilla harvest hedgehog horizon iceberg jasmine "
        "journey kitchen lettuce library lobster mailbox mammoth mansion meteor monster morning mustard "
        "nectar octopus orchard orchestra ostrich painter panther peacock pelican penguin pilgrim pyramid "
        "quarter rainbow reindeer rooster sandwich sapphire scissors seaweed skeleton snowman spinach sponge "
        "stadium station sunflower teacher thunder tornado tractor trumpet tunnel umbrella unicorn vampire "
        "village volcano walrus warrior weather whistle adventure alligator ambulance blueberry butterfly "
        "calendar carnival champion chocolate cinnamon crocodile dinosaur dragonfly envelope fireplace "
        "flamingo gardener grandfather hamburger harmonica horseshoe hurricane jellyfish kangaroo labyrinth "
        "lighthouse limestone marathon mountain mushroom necklace newspaper nightingale notebook parachute "
        "pineapple playground porcupine raspberry sailboat scarecrow snowflake spaceship squirrel starfish "
        "strawberry submarine telephone telescope toothbrush treasure triangle waterfall watermelon "
        "wheelbarrow windmill woodpecker ");
    // Keeps the words in the order of the rows. Nothing here drops duplicates or checks lengths,
    // so a word added above must not be there already and must keep to the three to eleven letters
    // promised.
    std::vector<std::string> out;
    // Extraction skips any run of spaces and replaces the old contents of w, so the space after
    // the last word yields no empty entry; the read after it fails and ends the loop.
    for (std::string w; in >> w;) {
      // Shifts a letter by the distance between the two cases: 'c' is 99, and 99 - 97 + 65 = 67,
      // which is 'C'. This holds for 'a' to 'z' only. A capital in the rows would turn into
      // something else, 'C' into '#' (35), so the rows must stay in small letters, without hyphens
      // or apostrophes.
      for (char& c : w) c = static_cast<char>(c - 'a' + 'A');
      // Stores a copy, because w is filled again by the next read.
      out.push_back(w);
    }
    return out;
  }();
  // Hands out the shared list itself, not a copy; it is const, so one test can't change the words
  // another sees.
  return words;
}

}  // namespace zw::testing
