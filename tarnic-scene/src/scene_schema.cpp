/*
 * Builds a JSON Schema as one string by joining fixed text with parts generated from the widget
 * registry. kHead stops inside the open `enum` of the `widget` definition; the generated parts
 * fill in that list, close the definition and add one more definition per registered type; kTail
 * supplies the remaining definitions and the closing braces. Each piece therefore relies on where
 * the one before it stopped: the indentation, commas and brackets are all part of the string
 * literals. No state is kept here between calls.
 */
#include "scene_schema.hpp"

#include <string>
#include <string_view>

#include "json_document.hpp"
#include "tarnic/registry.hpp"

namespace tarnic::detail {
namespace {

// The file's own parts, around the widget types: the canvas, its palette and the value kinds.
constexpr std::string_view kHead = R"schema({
  "$schema": "https://json-schema.org/draft/2020-12/schema",
  "title": "tarnic scene file",
  "description": "A canvas, its widgets and the events applied to them: see scene-format.md.",
  "type": "object",
  "required": ["width", "height", "widgets"],
  "additionalProperties": false,
  "properties": {
    "$schema": {"type": "string"},
    "width": {"$ref": "#/$defs/side"},
    "height": {"$ref": "#/$defs/side"},
    "background": {"$ref": "#/$defs/colour"},
    "palette": {"$ref": "#/$defs/palette"},
    "check": {"$ref": "#/$defs/check"},
    "widgets": {"type": "array", "items": {"$ref": "#/$defs/widget"}, "maxItems": @LIST_LIMIT@},
    "events": {"type": "array", "items": {"$ref": "#/$defs/event"}, "maxItems": @LIST_LIMIT@}
  },
  "$defs": {
    "side": {
      "description": "A canvas side in pixels.",
      "type": "integer",
      "minimum": 1,
      "maximum": 16384
    },
    "bool": {"type": "boolean"},
    "int32": {"type": "integer", "minimum": -2147483648, "maximum": 2147483647},
    "uint8": {"type": "integer", "minimum": 0, "maximum": 255},
    "uint32": {"type": "integer", "minimum": 0, "maximum": 4294967295},
    "uint64": {"type": "integer", "minimum": 0, "maximum": 18446744073709551615},
    "real": {
      "description": "A double: a number, or \"nan\", \"inf\", \"-inf\".",
      "anyOf": [{"type": "number"}, {"enum": ["nan", "inf", "-inf"]}]
    },
    "float": {
      "description": "A 32-bit float: a number to the nearest float, or \"nan\", \"inf\", \"-inf\".",
      "anyOf": [
        {
          "type": "number",
          "exclusiveMinimum": -3.4028235677973366e+38,
          "exclusiveMaximum": 3.4028235677973366e+38
        },
        {"enum": ["nan", "inf", "-inf"]}
      ]
    },
    "float_list": {
      "type": "array",
      "items": {"$ref": "#/$defs/float"},
      "maxItems": @LIST_LIMIT@
    },
    "real_list": {
      "type": "array",
      "items": {"$ref": "#/$defs/real"},
      "maxItems": @LIST_LIMIT@
    },
    "text": {"type": "string"},
    "colour": {
      "description": "\"#RRGGBB\", \"#AARRGGBB\" with a top byte, or the 32-bit value.",
      "anyOf": [
        {
          "type": "string",
          "pattern": "^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"
        },
        {"$ref": "#/$defs/uint32"}
      ]
    },
    "theme_colour": {
      "description": "\"#RRGGBB\", or [red, green, blue] for channels beyond 0 to 255.",
      "anyOf": [
        {"type": "string", "pattern": "^#[0-9A-Fa-f]{6}$"},
        {
          "type": "array",
          "items": {"$ref": "#/$defs/int32"},
          "minItems": 3,
          "maxItems": 3
        }
      ]
    },
    "palette": {
      "type": "object",
      "additionalProperties": false,
      "properties": {
        "name": {"$ref": "#/$defs/text"},
        "dark": {"$ref": "#/$defs/bool"},
        "colors": {
          "type": "array",
          "items": {"$ref": "#/$defs/theme_colour"},
          "maxItems": 18
        }
      }
    },
    "check": {
      "description": "How tarnic check matches the picture; its flags override each member.",
      "type": "object",
      "additionalProperties": false,
      "properties": {
        "channel_tolerance": {"$ref": "#/$defs/uint8"},
        "allowed_pixels": {"$ref": "#/$defs/uint64"},
        "allowed_ratio": {"type": "number", "minimum": 0, "maximum": 1}
      }
    },
    "widget": {
      "description": "A widget: type, rectangle and fields; a field left out keeps its default.",
      "type": "object",
      "required": ["type", "x", "y", "w", "h"],
      "properties": {
        "type": {
          "enum": [
)schema";

// After the widget types: how events name widgets and points, and the events.
constexpr std::string_view kTail = R"schema(    "point": {
      "description": "[x, y] in canvas pixels, or from the top-left corner of the widget.",
      "type": "array",
      "items": {"$ref": "#/$defs/int32"},
      "minItems": 2,
      "maxItems": 2
    },
    "widget_ref": {
      "description": "A widget's index in `widgets` (from 0) or its id.",
      "anyOf": [
        {"type": "integer", "minimum": 0},
        {"type": "string", "minLength": 1}
      ]
    },
    "event": {
      "type": "object",
      "required": ["type"],
      "properties": {
        "type": {
          "enum": [
            "press",
            "release",
            "click",
            "motion",
            "drag",
            "key"
          ]
        }
      },
      "allOf": [
        {
          "if": {
            "properties": {"type": {"const": "press"}},
            "required": ["type"]
          },
          "then": {"$ref": "#/$defs/press_event"}
        },
        {
          "if": {
            "properties": {"type": {"const": "release"}},
            "required": ["type"]
          },
          "then": {"$ref": "#/$defs/release_event"}
        },
        {
          "if": {
            "properties": {"type": {"const": "click"}},
            "required": ["type"]
          },
          "then": {"$ref": "#/$defs/click_event"}
        },
        {
          "if": {
            "properties": {"type": {"const": "motion"}},
            "required": ["type"]
          },
          "then": {"$ref": "#/$defs/motion_event"}
        },
        {
          "if": {
            "properties": {"type": {"const": "drag"}},
            "required": ["type"]
          },
          "then": {"$ref": "#/$defs/drag_event"}
        },
        {
          "if": {
            "properties": {"type": {"const": "key"}},
            "required": ["type"]
          },
          "then": {"$ref": "#/$defs/key_event"}
        }
      ]
    },
    "press_event": {
      "type": "object",
      "properties": {
        "type": {"const": "press"},
        "widget": {"$ref": "#/$defs/widget_ref"},
        "at": {"$ref": "#/$defs/point"},
        "button": {"$ref": "#/$defs/int32"}
      },
      "additionalProperties": false,
      "anyOf": [{"required": ["at"]}, {"required": ["widget"]}]
    },
    "release_event": {
      "type": "object",
      "properties": {
        "type": {"const": "release"},
        "widget": {"$ref": "#/$defs/widget_ref"},
        "at": {"$ref": "#/$defs/point"},
        "button": {"$ref": "#/$defs/int32"}
      },
      "additionalProperties": false,
      "anyOf": [{"required": ["at"]}, {"required": ["widget"]}]
    },
    "click_event": {
      "type": "object",
      "properties": {
        "type": {"const": "click"},
        "widget": {"$ref": "#/$defs/widget_ref"},
        "at": {"$ref": "#/$defs/point"},
        "button": {"$ref": "#/$defs/int32"}
      },
      "additionalProperties": false,
      "anyOf": [{"required": ["at"]}, {"required": ["widget"]}]
    },
    "motion_event": {
      "type": "object",
      "properties": {
        "type": {"const": "motion"},
        "widget": {"$ref": "#/$defs/widget_ref"},
        "at": {"$ref": "#/$defs/point"}
      },
      "additionalProperties": false,
      "anyOf": [{"required": ["at"]}, {"required": ["widget"]}]
    },
    "drag_event": {
      "type": "object",
      "properties": {
        "type": {"const": "drag"},
        "widget": {"$ref": "#/$defs/widget_ref"},
        "from": {"$ref": "#/$defs/point"},
        "to": {"$ref": "#/$defs/point"},
        "steps": {
          "type": "integer",
          "minimum": 1,
          "maximum": 1000
        },
        "button": {"$ref": "#/$defs/int32"}
      },
      "additionalProperties": false,
      "required": ["to"],
      "anyOf": [{"required": ["from"]}, {"required": ["widget"]}]
    },
    "key_event": {
      "type": "object",
      "properties": {
        "type": {"const": "key"},
        "key": {
          "anyOf": [
            {
              "enum": [
                "left",
                "right",
                "up",
                "down",
                "tab",
                "shift+tab"
              ]
            },
            {"$ref": "#/$defs/uint32"}
          ]
        },
        "char": {"type": "string", "minLength": 1},
        "payload": {"$ref": "#/$defs/uint32"}
      },
      "additionalProperties": false,
      "oneOf": [
        {"required": ["key"], "not": {"required": ["char"]}},
        {
          "required": ["char"],
          "not": {
            "anyOf": [
              {"required": ["key"]},
              {"required": ["payload"]}
            ]
          }
        }
      ]
    }
  }
}
)schema";

// `text` with the reader's cap on a list's items in place of each @LIST_LIMIT@.
std::string with_list_limit(std::string_view text) {
  constexpr std::string_view kMark = "@LIST_LIMIT@";
  // Taking the number from the constant keeps the schema's `maxItems` equal to the cap it names,
  // with no second copy to update.
  const std::string limit = std::to_string(kMaxJsonItems);
  std::string out;
  // Each pass copies the text before the mark, adds the number and cuts both off the view, so
  // `mark` counts from the start of what is left. With a limit of 50, `a@LIST_LIMIT@b` gives `a50`
  // and leaves `b`, which the final append copies.
  for (std::size_t mark = text.find(kMark); mark != std::string_view::npos;
       mark = text.find(kMark)) {
    out.append(text.substr(0, mark)).append(limit);
    text.remove_prefix(mark + kMark.size());
  }
  return out.append(text);
}

// Adds the quotes without escaping, so a name must hold no quote, backslash or control character.
// The names also go into `#/$defs/` references, where `/` and `~` would have a special meaning.
std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The test that picks a type's definition, on one line where that stays within 67 columns.
std::string type_test(std::string_view name) {
  // The fixed parts take 50 columns: 45 before the quoted name, 2 for its quotes and 3 after it. A
  // name of 17 characters gives 67 and stays on one line, while 18 gives 68 and is split.
  const std::string line =
      R"(            "properties": {"type": {"const": )" + quoted(name) + "}},";
  if (line.size() <= 67) return line + "\n";
  // The same test spread over five lines. Both forms end with a newline, so type_choice can go
  // straight on with `required`.
  return "            \"properties\": {\n"
         "              \"type\": {\n"
         "                \"const\": " + quoted(name) + "\n"
         "              }\n"
         "            },\n";
}

// Continues the `enum` list that kHead leaves open and closes it, then the `type` property and the
// `properties` object. `widget` itself stays open for type_choices.
std::string type_names() {
  std::string out;
  for (const WidgetType& type : widget_types()) {
    // The comma goes before each name but the first, as JSON allows none after the last item.
    if (!out.empty()) out += ",\n";
    out += "            " + quoted(type.name);
  }
  return out + "\n          ]\n        }\n      },\n";
}

// One `if`/`then` entry of the `allOf` list: a widget whose `type` equals the name must also match
// the definition of that name. It ends without comma or newline, which type_choices adds.
std::string type_choice(std::string_view name) {
  // `required` belongs in the `if` because `properties` accepts an object that lacks the property:
  // without it a widget with no `type` would pass every test and be held to every definition at
  // once.
  return "        {\n"
         "          \"if\": {\n" + type_test(name) +
         "            \"required\": [\"type\"]\n"
         "          },\n"
         "          \"then\": {\"$ref\": " + quoted("#/$defs/" + std::string(name)) + "}\n"
         "        }";
}

// Adds the choices to the `widget` definition and closes it. As long as the names are distinct, at
// most one `then` applies to a widget.
std::string type_choices() {
  std::string out;
  for (const WidgetType& type : widget_types()) {
    // An empty `out` marks the first type, which writes the opening of the list; later ones write
    // only a separator. The opening thus depends on the registry holding at least one type.
    out += (out.empty() ? "      \"allOf\": [\n" : ",\n") + type_choice(type.name);
  }
  return out + "\n      ]\n    },\n";
}

// The type's name, an id, and its scene fields by kind; nothing else.
std::string type_definition(const WidgetType& type) {
  // `type` is repeated here although `widget` already lists it: `additionalProperties` looks only
  // at the `properties` beside it and would otherwise refuse the widget's own `type`.
  std::string out = "    " + quoted(type.name) + ": {\n"
                    "      \"type\": \"object\",\n"
                    "      \"properties\": {\n"
                    "        \"type\": {\"const\": " + quoted(type.name) + "},\n"
                    "        \"id\": {\"type\": \"string\", \"minLength\": 1}";
  // Each field becomes a reference to a value kind, so a field whose kind is named `int32` points
  // at `#/$defs/int32`. A name that field_type_name returns here needs an entry in `$defs`, or the
  // reference leads nowhere.
  for (const WidgetField& field : scene_fields(type)) {
    out += ",\n        " + quoted(field.name) + ": {\"$ref\": " +
           quoted("#/$defs/" + std::string(field_type_name(field.type))) + "}";
  }
  // With other members refused, `x`, `y`, `w` and `h`, which `widget` requires, must come from
  // scene_fields; a type lacking one of them could match no widget.
  out += "\n      },\n      \"additionalProperties\": false";
  // `kind` is the one field this definition can demand; it lets the others be left out.
  if (type.takes_kind()) out += ",\n      \"required\": [\"kind\"]";
  // The trailing comma is right even for the last type, since kTail goes on with `point`.
  return out + "\n    },\n";
}

}  // namespace

std::string scene_schema() {
  std::string out = with_list_limit(kHead);
  out += type_names();
  out += type_choices();
  // These definitions share `$defs` with the fixed ones, so a type name must differ from keys such
  // as `side` or `point`.
  for (const WidgetType& type : widget_types()) out += type_definition(type);
  // kTail is appended as it stands: it holds no @LIST_LIMIT@ mark, and one added there would reach
  // the output unless kTail too went through with_list_limit.
  out += kTail;
  return out;
}

}  // namespace tarnic::detail
