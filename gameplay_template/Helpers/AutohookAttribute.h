#pragma once
// An editor attribute: marks a field that the editor fills with the matching component of the
// object. It has no behaviour at run time; fields are filled by authored references here.
class AutohookAttribute {};
