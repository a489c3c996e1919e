"""What the hotels' intro scripts (venue<N>intro.py) lay out alike: the
badge of a level's intro picture, the intro sheet (introN.svg and its frame
list introN.xml), the hotel's pictures for the map buttons, and the hotel
put into the maps' backgrounds. Each script draws its own hotel and badges."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import generated  # noqa: E402

OUT = os.path.join(generated.assets_root(), 'hotel', 'intro')


def badge(ink, body, face='#f8ece0'):
    """A level's badge: body on a round plate at the picture's top right."""
    return ('<g transform="translate(590,60)"><circle cx="0" cy="0" r="30" fill="%s" stroke="%s" '
            'stroke-width="3"/>%s</g>' % (face, ink, body))


def write_intro_sheet(n, title, pictures):
    """Stacks pictures ([(name, height, svg body)], 660 wide) into introN.svg
    and lists their frames in introN.xml; title names the hotel there."""
    parts, rows, y = [], [], 0
    for name, h, body in pictures:
        parts.append('<clipPath id="i%d"><rect x="0" y="%d" width="660" height="%d"/></clipPath>'
                     '<g clip-path="url(#i%d)"><g transform="translate(0,%d)">%s</g></g>' % (y, y, h, y, y, body))
        rows.append('    <frame name="%s.png" x="0" y="%d" w="660" h="%d" regx="0" regy="0"/>' % (name, y, h))
        y += h
    generated.write(os.path.join(OUT, 'intro%d.svg' % n),
                    '<svg xmlns="http://www.w3.org/2000/svg" width="660" height="%d" viewBox="0 0 660 %d">\n%s\n</svg>\n'
                    % (y, y, '\n'.join(parts)))
    generated.write(os.path.join(OUT, 'intro%d.xml' % n),
                    '<?xml version="1.0" encoding="UTF-8"?>\n<!-- Intro pictures of hotel %d, %s: "lvl" + a '
                    'level number for each of its levels, "default"\n     (50 pixels shorter) for any other. -->\n'
                    '<sequence name="intro%d">\n  <img name="intro%d" w="660" h="%d"/>\n  <framelist>\n%s\n'
                    '  </framelist>\n</sequence>\n' % (n, title, n, n, y, '\n'.join(rows)))


def write_map_pictures(n, hotel, ink):
    """The map buttons' pictures of hotel n (its svg body in a 184 x 150 box):
    venueN.svg glowing as chosen, venuelockedN.svg grey and padlocked."""
    venues = os.path.join(OUT, '..', 'venues')
    write_chosen_picture(n, hotel)
    generated.write(os.path.join(venues, 'venuelocked%d.svg' % n),
                    '<svg xmlns="http://www.w3.org/2000/svg" width="184" height="150" viewBox="0 0 184 150">\n'
                    '<defs><filter id="grey"><feColorMatrix type="matrix" values="0.2 0.4 0.1 0 0.05  0.2 0.4 0.1 0 '
                    '0.07  0.22 0.42 0.14 0 0.12  0 0 0 1 0"/></filter></defs>\n<g filter="url(#grey)">%s</g>\n'
                    '<path d="M38 96 L146 124 M38 124 L146 96" stroke="#8a5a2b" stroke-width="9" stroke-linecap="round"/>'
                    '<path d="M38 96 L146 124 M38 124 L146 96" stroke="#b07a44" stroke-width="5" stroke-linecap="round"/>'
                    '<rect x="60" y="34" width="64" height="26" rx="4" fill="#f8ece0" stroke="%s" stroke-width="2.5"/>'
                    '<path d="M84 46 v-6 a8 8 0 0 1 16 0 v6" fill="none" stroke="%s" stroke-width="3"/>'
                    '<rect x="80" y="44" width="24" height="14" rx="3" fill="#c9962e" stroke="%s" '
                    'stroke-width="2"/>\n</svg>\n' % (hotel, ink, ink, ink))


def write_chosen_picture(n, hotel):
    """venueN.svg: hotel n (its svg body in a 184 x 150 box) in the glow of
    the chosen hotel."""
    venues = os.path.join(OUT, '..', 'venues')
    generated.write(os.path.join(venues, 'venue%d.svg' % n),
                    '<svg xmlns="http://www.w3.org/2000/svg" width="200" height="162" viewBox="0 0 200 162">\n'
                    '<rect x="2" y="2" width="196" height="158" rx="22" fill="#f8eb00" opacity="0.35"/>'
                    '<rect x="5" y="4" width="190" height="154" rx="18" fill="none" stroke="#f8eb00" stroke-width="4"/>\n'
                    '<g transform="translate(8 6)">%s</g>\n</svg>\n' % hotel)


def put_on_map_backgrounds(x, y, hotel):
    """The maps' backgrounds show each hotel under its button picture: hotel
    replaces the group placed at x, y in both."""
    backgrounds = os.path.join(OUT, '..', '..', 'backgrounds')
    head = '<g transform="translate(%d %d)">' % (x, y)
    for name in ('metamap.svg', 'metamap_endless.svg'):
        path = os.path.join(backgrounds, name)
        text = open(path).read()
        start = text.index(head)
        end = text.index('\n</g>\n', start) + len('\n</g>')
        text = text[:start] + head + '\n' + hotel + '\n</g>' + text[end:]
        generated.write(path, text, tool='tools/boardart/venue2intro.py to venue5intro.py', part=True)
