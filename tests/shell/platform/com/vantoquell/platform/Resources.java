package com.vantoquell.platform;

import java.io.File;
import java.lang.reflect.Field;
import javax.xml.parsers.DocumentBuilderFactory;
import org.w3c.dom.Element;
import org.w3c.dom.NodeList;

/**
 * The app's strings: an id of its generated R class, looked up by name in the module's
 * values/strings.xml (the folder in the property vantoquell.res).
 */
public final class Resources {
    private Resources() {}

    public static String text(int id) {
        String name = stringName(id);
        File strings = new File(System.getProperty("vantoquell.res"), "values/strings.xml");
        try {
            NodeList nodes = DocumentBuilderFactory.newInstance()
                                 .newDocumentBuilder()
                                 .parse(strings)
                                 .getElementsByTagName("string");
            for (int i = 0; i < nodes.getLength(); ++i) {
                Element e = (Element) nodes.item(i);
                if (e.getAttribute("name").equals(name)) {
                    return e.getTextContent();
                }
            }
        } catch (Exception e) {
            throw new AssertionError("cannot read " + strings, e);
        }
        throw new android.content.res.Resources.NotFoundException(
            "String resource ID #0x" + Integer.toHexString(id));
    }

    private static String stringName(int id) {
        try {
            Class<?> strings = Class.forName("com.vantoquell.wallpaper.R$string");
            for (Field f : strings.getFields()) {
                if (f.getInt(null) == id) {
                    return f.getName();
                }
            }
        } catch (ReflectiveOperationException e) {
            throw new AssertionError("the app has no R.string", e);
        }
        throw new android.content.res.Resources.NotFoundException(
            "String resource ID #0x" + Integer.toHexString(id));
    }
}
